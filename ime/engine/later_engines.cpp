// Safe stand-ins: every engine below reports "nothing found" and changes
// nothing, so the dispatcher's routes to them are harmless until they land.
#include "ime/engine/later_engines.h"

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


void adddelfuhym(int) {}
int getbqfhstr(int, int, char* out, char*) {
  if (out) out[0] = '\0';
  return 0;
}
void bigkeyzh(char*) {}
int iswin1towin5() { return 0; }
