"""A private, headless fcitx4 with the divovazedu add-on loaded.

fcitx4 cannot be installed beside fcitx5 on Debian, so the fcitx4 that
scripts/deps.sh unpacked into <build>/third_party/fcitx4 runs from there
(FCITXDIR), on Xvfb with a D-Bus session bus of its own and a temporary HOME
whose fcitx profile enables our input method; the add-on and its description
are found in that HOME's fcitx folders. The session drives fcitx4 through its
D-Bus input-context interface the way an application's input module does.

The display, the bus and the helpers come from the fcitx5 session.
"""

import os
import shutil
import subprocess
import sys

import dbus
import dbus.mainloop.glib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fcitx5"))
from fcitx_session import IM_NAME, FcitxSession, SessionError  # noqa: E402

ADDON_NAME = "fcitx-rurur"
IM_INTERFACE = "org.fcitx.Fcitx.InputMethod"
IC_INTERFACE = "org.fcitx.Fcitx.InputContext"

# fcitx4's key event types.
PRESS = 0
RELEASE = 1

# fcitx4's full-width mode starts on: the add-on must turn it off, since
# Shift+Space belongs to the input method.
PROFILE = """[Profile]
IMName={im}
EnabledIMList=fcitx-keyboard-us:True,{im}:True
FullWidth=True
"""


def multiarch():
    return subprocess.run(["gcc", "-print-multiarch"], check=True, capture_output=True,
                          text=True).stdout.strip()


class Fcitx4Session(FcitxSession):
    """One headless fcitx4 with our add-on; use as a context manager."""

    PROGRAM = "fcitx4"

    def __init__(self, build_dir, log_dir=None):
        super().__init__(build_dir, log_dir)
        self.fcitx4_root = os.path.join(self.build_dir, "third_party", "fcitx4", "usr")
        self.program = os.path.join(self.fcitx4_root, "bin", "fcitx")
        self.module = os.path.join(self.build_dir, "addons", "fcitx4", ADDON_NAME + ".so")
        self.fcitx_log = os.path.join(self.log_dir, "fcitx4.log")
        self.addon_conf = os.path.join(self.share_dir, "fcitx", "addon", ADDON_NAME + ".conf")
        self.config_dir = os.path.join(self.home, ".config", "fcitx")
        self.service = None
        self.input_method = None

    def start(self, timeout=30):
        for needed in ("Xvfb", "dbus-daemon"):
            if not shutil.which(needed):
                raise SessionError(f"{needed} is not installed")
        if not os.access(self.program, os.X_OK):
            raise SessionError("fcitx4 is not unpacked (scripts/deps.sh): " + self.program)
        for built in (self.module, self.addon_conf):
            if not os.path.exists(built):
                raise SessionError("the fcitx4 add-on is not built: " + built)
        # fcitx4 reads add-on descriptions and loads add-ons from the user's
        # folders too: ours go there, fcitx4's own stay in its tree.
        os.makedirs(os.path.join(self.config_dir, "addon"))
        os.makedirs(os.path.join(self.config_dir, "lib"))
        os.symlink(self.addon_conf, os.path.join(self.config_dir, "addon", ADDON_NAME + ".conf"))
        os.symlink(self.module, os.path.join(self.config_dir, "lib", ADDON_NAME + ".so"))
        with open(os.path.join(self.config_dir, "profile"), "w") as f:
            f.write(PROFILE.format(im=IM_NAME))
        os.makedirs(self.runtime, mode=0o700)
        self._start_display_and_bus(timeout)

        env = self._session_env()
        env.update({
            "FCITXDIR": self.fcitx4_root,
            "LD_LIBRARY_PATH": os.path.join(self.fcitx4_root, "lib", multiarch()),
        })
        self.env = env
        self.fcitx = subprocess.Popen([self.program, "-D", "-s0"], env=env,
                                      stdout=self._log(os.path.basename(self.fcitx_log)), stderr=subprocess.STDOUT)
        self.processes.append(self.fcitx)

        dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
        self.bus = dbus.bus.BusConnection(self.bus_address)
        # fcitx4 names its bus after the display number.
        self.service = "org.fcitx.Fcitx-" + self.display.lstrip(":").split(".")[0]
        self._wait_for_input_method(timeout)

    def input_methods(self):
        """Unique names of the input methods fcitx4 knows."""
        properties = dbus.Interface(self.bus.get_object(self.service, "/inputmethod"),
                                    "org.freedesktop.DBus.Properties")
        return [str(entry[1]) for entry in properties.Get(IM_INTERFACE, "IMList")]

    def _input_method_listed(self):
        self.input_method = dbus.Interface(self.bus.get_object(self.service, "/inputmethod"), IM_INTERFACE)

    def _new_context(self, program):
        icid, _enabled, _k1, _s1, _k2, _s2 = self.input_method.CreateICv3(program, os.getpid())
        return dbus.Interface(self.bus.get_object(self.service, f"/inputcontext_{icid}"), IC_INTERFACE)

    def _make_current(self):
        self.input_method.SetCurrentIM(IM_NAME)

    def current_input_method(self):
        return str(self.input_method.GetCurrentIM())

    @staticmethod
    def _key_kind(release):
        return dbus.Int32(RELEASE if release else PRESS)

    def global_config(self):
        """fcitx4's global configuration file as this session's user has it."""
        path = os.path.join(self.config_dir, "config")
        if not os.path.exists(path):
            return ""
        with open(path, encoding="utf-8") as f:
            return f.read()

    def profile(self):
        with open(os.path.join(self.config_dir, "profile"), encoding="utf-8") as f:
            return f.read()

    def exit_fcitx(self, timeout=10):
        """Asks fcitx4 to end through its D-Bus Exit method, which
        unloads the add-on; returns fcitx4's exit status. A SIGTERM would not:
        fcitx4 then ends without unloading anything."""
        if self.fcitx is None or self.fcitx.poll() is not None:
            return self.fcitx.returncode if self.fcitx else None
        try:
            self.input_method.Exit()
        except dbus.DBusException:
            pass  # fcitx4 may be gone before it answers
        return self.fcitx.wait(timeout=timeout)

    def stop(self):
        if self.input_method is not None:
            try:
                self.exit_fcitx()
            except subprocess.TimeoutExpired:
                pass  # the base class ends it
        super().stop()


