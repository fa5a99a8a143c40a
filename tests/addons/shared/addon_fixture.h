// Shared set-up of the add-on tests: a fresh HOME, the add-on's state as
// before fcitx created it, the socket path, and a recorder in place of
// starting the input-method process.
#pragma once

#include <string>
#include <vector>

#include "addons/shared/addon_state.h"
#include "addons/shared/key_client.h"
#include "addons/shared/process_starter.h"
#include "common/dirs.h"
#include "ime/service/key_service_record.h"
#include "support/temp_home.h"

class AddonTest : public TempHome {
 protected:
  void SetUp() override {
    TempHome::SetUp();
    addon::reset_addon_state();
    addon::SERVICE_XZWB = data_path(kServiceSocketName);
    addon::set_process_starter([this](const ArgVector& argv) {
      started_.push_back(argv);
      return pid_t{-1};
    });
  }
  void TearDown() override {
    addon::set_process_starter(nullptr);
    TempHome::TearDown();
  }

  // Programs the add-on tried to start, in order.
  std::vector<ArgVector> started_;
};
