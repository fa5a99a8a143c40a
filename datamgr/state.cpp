/*
 * Gives the shared state its starting values; linuxos0 starts as linuxos + 4.
 */
#include "datamgr/state.h"

namespace datamgr {

std::atomic<int> runzt{0};
std::atomic<int> runzt0{0};
int fontzize0 = 12;
int linuxos = 0;
int linuxos0 = 4;
int sysnh0 = 0;
int runbz = 0;
int addwzbz = 0;
int xghjbz = 1;
long czsize0 = 0;
long dhzsize = 0;

}  // namespace datamgr
