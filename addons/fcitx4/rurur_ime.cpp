// The module fcitx4 loads: the entry points it looks up, the input method's
// callbacks and the input-method-changed hook. Kept thin: what each callback
// decides lives in callbacks.cpp, tested without fcitx4.
#include <fcitx/fcitx.h>
#include <fcitx/frontend.h>
#include <fcitx/hook.h>
#include <fcitx/ime.h>
#include <fcitx/instance.h>
#include <fcitx/context.h>
#include <fcitx-utils/utils.h>
#include <fcitx/module/freedesktop-notify/fcitx-freedesktop-notify.h>
#include <libintl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addons/fcitx4/callbacks.h"
#include "addons/fcitx4/fcitx_settings.h"
#include "addons/fcitx4/icon_decision.h"
#include "addons/shared/addon_state.h"
#include "addons/shared/context_facts.h"
#include "addons/shared/process_starter.h"
#include "addons/shared/user_notice.h"
#include "common/debuglog.h"

namespace {

constexpr char kUniqueName[] = "rurur";
constexpr char kDisplayName[] = "divovazedu";
constexpr char kTextDomain[] = "fcitx-rurur";
constexpr char kLanguage[] = "zh";
constexpr int kPriority = 10;
// Code logged with a failed callback.
constexpr int kCallbackFailure = 2001;

// Nothing may unwind into fcitx4's C code: every callback ends here on an
// exception, logged.
void log_failure(const char* where) {
  char line[80];
  std::snprintf(line, sizeof line, "%s,err=%d", where, kCallbackFailure);
  wlmdbg(line);
}

// The module's record; fcitx4 hands it back to every callback.
struct Fcitxqvsrf {
  FcitxInstance* owner;
};

FcitxInstance* owner_of(void* arg) { return static_cast<Fcitxqvsrf*>(arg)->owner; }

// The caret of the focused input context, when there is one; otherwise the
// last one stays.
void take_caret(FcitxInstance* instance) {
  FcitxInputContext* context = FcitxInstanceGetCurrentIC(instance);
  if (!context) return;
  int x = 0;
  int y = 0;
  FcitxInstanceGetWindowPosition(instance, context, &x, &y);
  addon::set_caret(x, y);
}

fcitx4_addon::Commit committer(FcitxInstance* instance) {
  return [instance](const std::string& text) {
    FcitxInstanceCommitString(instance, FcitxInstanceGetCurrentIC(instance), text.c_str());
  };
}

boolean FcitxqvsrfInit(void* arg) {
  FcitxInstanceSetContext(owner_of(arg), CONTEXT_IM_KEYBOARD_LAYOUT, "us");
  fcitx4_addon::forget_taps();
  return true;
}

void FcitxqvsrfReset(void* arg) {
  try {
    take_caret(owner_of(arg));
    fcitx4_addon::reset();
  } catch (...) {
    log_failure("FcitxqvsrfReset");
  }
}

// A key that met an exception counts as consumed, as when its send fails.
INPUT_RETURN_VALUE FcitxqvsrfDoInput(void* arg, FcitxKeySym key, unsigned int) {
  try {
    FcitxInstance* instance = owner_of(arg);
    take_caret(instance);
    return static_cast<INPUT_RETURN_VALUE>(fcitx4_addon::press(key, committer(instance)));
  } catch (...) {
    log_failure("FcitxqvsrfDoInput");
    return IRV_DO_NOTHING;
  }
}

INPUT_RETURN_VALUE FcitxqvsrfDoReleaseInput(void* arg, FcitxKeySym key, unsigned int) {
  try {
    return static_cast<INPUT_RETURN_VALUE>(fcitx4_addon::release(key, committer(owner_of(arg))));
  } catch (...) {
    log_failure("FcitxqvsrfDoReleaseInput");
    return IRV_TO_PROCESS;
  }
}

// The process shows its own candidates.
INPUT_RETURN_VALUE FcitxqvsrfGetCandWords(void*) { return IRV_DO_NOTHING; }

void FcitxqvsrfReloadConfig(void*) {}

void FcitxIMChanged(void* arg) {
  FcitxInstance* instance = owner_of(arg);
  FcitxIM* current = FcitxInstanceGetCurrentIM(instance);
  if (current) {
    std::printf("qv-os-Changed00001,lmch=%s\r\n", current->uniqueName ? current->uniqueName : "");
    std::printf("qv-os-Changed00002,lmch=%s\r\n", current->strIconName ? current->strIconName : "");
  }
  try {
    const bool ours = current && current->uniqueName && std::strcmp(current->uniqueName, kUniqueName) == 0;
    if (ours) {
      if (FcitxProfile* profile = FcitxInstanceGetProfile(instance)) {
        fcitx4_addon::leave_full_width_to_us(*profile);
      }
      take_caret(instance);
    }
    fcitx4_addon::switched(ours);
  } catch (...) {
    log_failure("FcitxIMChanged");
  }
}

// Starts the process, then registers the input method and the hook.
void register_input_method(FcitxInstance* instance, Fcitxqvsrf* record) {
  fcitx4_addon::start();

  // Decided before registering, so the icon is set on this input method
  // and never on whichever one happens to be current.
  const int icon = fcitx4_addon::icon_decision(addon::oslx);

  FcitxIMIFace iface;
  std::memset(&iface, 0, sizeof iface);
  iface.Init = FcitxqvsrfInit;
  iface.ResetIM = FcitxqvsrfReset;
  iface.DoInput = FcitxqvsrfDoInput;
  iface.DoReleaseInput = FcitxqvsrfDoReleaseInput;
  iface.GetCandWords = FcitxqvsrfGetCandWords;
  iface.ReloadConfig = FcitxqvsrfReloadConfig;
  FcitxInstanceRegisterIMv2(instance, record, kUniqueName, dgettext(kTextDomain, kDisplayName),
                            fcitx4_addon::icon_for(icon), iface, kPriority, kLanguage);

  FcitxIMEventHook hook;
  hook.func = FcitxIMChanged;
  hook.arg = record;
  FcitxInstanceRegisterIMChangedHook(instance, hook);

  if (FcitxGlobalConfig* config = FcitxInstanceGetGlobalConfig(instance)) {
    fcitx4_addon::quiet_trigger_keys(*config);
  }
  addon::log_start_line(icon);
}

// What the user must be told goes out as a desktop notification through
// fcitx4's own notification module (a tip the user may hide for good).
void notify_through(FcitxInstance* instance) {
  addon::set_notice_sink([instance](const std::string& text) {
    FcitxFreeDesktopNotifyShowTip(instance, kDisplayName, "input-keyboard", 0, "divovazedu-problem", kDisplayName,
                                  text.c_str());
  });
}

void* FcitxqvsrfCreate(FcitxInstance* instance) {
  auto* record = static_cast<Fcitxqvsrf*>(fcitx_utils_malloc0(sizeof(Fcitxqvsrf)));
  record->owner = instance;
  notify_through(instance);
  try {
    register_input_method(instance, record);
  } catch (...) {
    log_failure("FcitxqvsrfCreate");
  }
  return record;
}

void FcitxqvsrfDestroy(void* arg) {
  free(arg);
  try {
    fcitx4_addon::stop();
  } catch (...) {
    log_failure("FcitxqvsrfDestroy");
  }
}

}  // namespace

extern "C" {
FCITX_EXPORT_API FcitxIMClass fcitx_rurur_ime = {FcitxqvsrfCreate, FcitxqvsrfDestroy};
FCITX_EXPORT_API int fcitx_rurur_ABI_VERSION = FCITX_ABI_VERSION;
}
