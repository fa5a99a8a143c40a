// Gives the pages the tasks of this directory.
#pragma once

namespace datamgr {

void register_tasks();

}  // namespace datamgr
