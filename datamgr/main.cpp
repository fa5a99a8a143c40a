// qvsrfsjgl, the data manager: started by the input-method process with a
// sub-command for its dialogs, or without one for its main window.
#include "datamgr/entry.h"

int main(int argc, char** argv) { return datamgr::run(argc, argv); }
