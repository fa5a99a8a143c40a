// State of the windows that the candidate window reads.
#include "ime/windows/window_handlers.h"

RECT tsrc5{0, 0, 0, 0};
