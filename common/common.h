// What the other subsystems may call of the common utilities and data store.
#pragma once

#include "common/clock.h"
#include "common/command_runner.h"
#include "common/datablock.h"
#include "common/datablock_layout.h"
#include "common/debuglog.h"
#include "common/dirs.h"
#include "common/encoding.h"
#include "common/fileio.h"
#include "common/gbindex.h"
#include "common/keycolour.h"
#include "common/keyvalue.h"
#include "common/launch.h"
#include "common/scrambler.h"
#include "common/settings.h"
#include "common/spawn.h"
#include "common/traditional.h"
