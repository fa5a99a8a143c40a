// The shared key state and frame state (see the header).
#include "ime/engine/shared_state.h"

std::int32_t pygbwz = 0;
std::int32_t gbt1 = 0;
std::int32_t pyxg1 = 0;
std::int32_t pyxgkey = 0;
std::int32_t pyxgkey2 = 0;
std::int32_t pygbt1 = 0;
std::int32_t xgccd1 = 0;
std::int32_t lxhzzs = 0;

std::int32_t waylandbz = 0;
std::int32_t ggxsbz0 = 0;
std::int32_t fzbz1 = 0;
