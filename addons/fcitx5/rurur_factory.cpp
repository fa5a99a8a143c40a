// The entry point fcitx5 looks up in the module, and the factory it returns.
#include <fcitx/addoninstance.h>
#include <fcitx/addonmanager.h>
#include <fcitx/instance.h>
#include <notifications_public.h>

#include "addons/fcitx5/rurur_engine.h"
#include "addons/shared/process_starter.h"
#include "addons/shared/user_notice.h"
#include "common/dirs.h"

namespace {

// The notification's name, icon and the tip's identity (fcitx5 offers
// "do not show again" for it).
constexpr char kAppName[] = "divovazedu";
constexpr char kAppIcon[] = "input-keyboard";
constexpr char kTipId[] = "divovazedu-problem";
// Shown until the user closes it: it says why typing does not work.
constexpr int kNoticeTimeout = 0;

// What the user must be told goes out as a desktop notification through
// fcitx5's own notifications add-on; without it, the log has it.
void notify_through(fcitx::AddonManager* manager) {
  addon::set_notice_sink([manager](const std::string& text) {
    fcitx::AddonInstance* notifications = manager->addon("notifications", true);
    if (!notifications) return;
    notifications->call<fcitx::INotifications::showTip>(kTipId, kAppName, kAppIcon, kAppName, text,
                                                        kNoticeTimeout);
  });
}

}  // namespace

verarAredorEvoraro::~verarAredorEvoraro() = default;

fcitx::AddonInstance* verarAredorEvoraro::create(fcitx::AddonManager* manager) {
  getlmwbdir();
  notify_through(manager);
  addon::rururCreate();
  return new vazivEroriz(manager->instance());
}

FCITX_ADDON_FACTORY(verarAredorEvoraro)
