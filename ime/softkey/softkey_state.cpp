/*
 * Gives the soft keyboard's shared state its start values: no press or drag, zeroed key boxes, and
 * Wubi letter labels (wbpyzhbz 2).
 */
#include "ime/softkey/softkey_state.h"

int lumosky = 0;
int skwzx = 0;
int skwzy = 0;
int mkey0 = 50;
RECT rckey[kSlotCount] = {};
RECT rckey0{0, 0, 0, 0};
RECT rckey1{0, 0, 0, 0};

int skk2 = 0;
int sbydbz = 0;
int pyskwzx = 0;
int pyskwzy = 0;

int skdown1 = 0;
int skdown2 = 0;
int bsoftbz = 0;
int wbpyzhbz = 2;

int sokey0 = 0;
std::uint8_t skjp = 0;
int skk3 = 0;

int fhlsj = 0;
RECT rcout[kCandidateLaneBoxes] = {};
RECT rcfh[kTopLaneBoxes] = {};
