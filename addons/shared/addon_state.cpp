/*
 * Holds the values that the add-on's key, focus and start-up code share between callbacks, and
 * puts them back to their starting state on request.
 */
#include "addons/shared/addon_state.h"

#include "addons/shared/start_throttle.h"
#include "addons/shared/user_notice.h"

namespace addon {

int fcitx_generation = kFcitx5;
std::string outstrbuf0;
int ibuswzx = 0;
int ibuswzy = 0;
int waybz = 0;
int scale0 = 100;
int kkey2 = 0;
int sterrbz = 0;
int runjs = 0;
int qvstart0 = 0;
int szsj20 = 0;
int szsj23 = 0;
int szsj25 = 0;
int inkey = 0;
int xsd1 = 0;
int skna = 0;
int skbz = 0;
int sfhbz = 0;
int szbz10 = 0;
int bigkeysh = 0;
int bigkeycn = 0;
int bigkeybz = 0;
int capslockbz = 0;
int skoutbz = 0;
int sjglrbz = 0;
unsigned char runbz0 = 0;
int runbz = 0;
int oslx = 0;
int nhbb0 = 0;
int shiftkeybz = 0;
int ctrlkeybz = 0;

void reset_addon_state() {
  // The values below repeat the initializers above, so a changed initializer has to be changed
  // here too. Only fcitx_generation and scale0 start at something other than zero or empty.
  fcitx_generation = kFcitx5;
  outstrbuf0.clear();
  ibuswzx = ibuswzy = waybz = 0;
  scale0 = 100;
  kkey2 = sterrbz = runjs = qvstart0 = 0;
  szsj20 = szsj23 = szsj25 = inkey = xsd1 = skna = skbz = sfhbz = szbz10 = 0;
  bigkeysh = bigkeycn = bigkeybz = capslockbz = skoutbz = sjglrbz = 0;
  runbz0 = 0;
  runbz = oslx = nhbb0 = 0;
  shiftkeybz = ctrlkeybz = 0;
  start_throttle().reset();
  forget_told_notices();
}

}  // namespace addon
