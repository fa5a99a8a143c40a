// gen_pictures --out <dir>: every picture the input-method windows and the
// data manager load: status skins with their layout trailers, window frames,
// icons, soft-keyboard skins, panel controls and window backgrounds.
#include "tools/pictures/pictures.h"
#include "tools/source/output.h"

int main(int argc, char** argv) {
  return run_generator("gen_pictures", argc, argv, [](const OutputDir& out) {
    pictures::write_skin_pictures(out);
    pictures::write_icons(out);
    pictures::write_keyboard_pictures(out);
    pictures::write_panel_pictures(out);
  });
}
