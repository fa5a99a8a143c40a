// Safe stand-ins: every engine below reports "nothing found" and changes
// nothing, so the dispatcher's routes to them are harmless until they land.
#include "ime/engine/later_engines.h"


std::int32_t pygbwz = 0;
std::int32_t gbt1 = 0;
std::int32_t pyxg1 = 0;
std::int32_t pyxgkey = 0;
std::int32_t pyxgkey1 = 0;
std::int32_t pyxgkey2 = 0;
std::int32_t pygbt1 = 0;
std::int32_t xgccd1 = 0;
std::int32_t lxhzzs = 0;

std::int32_t waylandbz = 0;
std::int32_t ggxsbz0 = 0;
std::int32_t fzbz1 = 0;

int lmpy1(char*, LMMEM*, std::uint16_t) { return 0; }
int lmpy2(char*, LMMEM*, std::uint16_t) { return 0; }
int getouthzbmkey(const char*, char*, char*, char*, std::uint16_t) { return 0; }
int addpyzcbuf(LMMEM*, char*) { return 0; }

int fywbjs(char*, LMMEM*, std::uint16_t) { return 0; }
int fywbzjso(char*, LMMEM*, int) { return 0; }
int fywbyjxzcl(char*, LMMEM*) { return 0; }
void addwbcz23(const char*, char*, int) {}
void addynhz(char*, LMMEM*, const char*) {}

void lmsdxc(char*) {}
void lmcxtz1(char*) {}
void lmcxtz3(const char*, char*, std::uint32_t, char*, std::uint32_t) {}

void adddelcz(char*, int, const char*) {}
void creatqvxcadd() {}
