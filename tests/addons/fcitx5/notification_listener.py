"""A stand-in desktop notification server on a private session bus: owns
org.freedesktop.Notifications, answers as a server does, and appends every
notification it is sent, as one JSON line (summary, body), to a file.

Run: python3 notification_listener.py <file>   (with DBUS_SESSION_BUS_ADDRESS
set); prints "ready" once it owns the name. A session starts it with
start_listener() and reads what it recorded with told().
"""

import json
import os
import subprocess
import sys
import time

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Notifications(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, PATH)
        self.record = record
        self.last_id = 0

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, icon, summary, body, actions, hints, timeout):
        self.last_id += 1
        with open(self.record, "a", encoding="utf-8") as f:
            f.write(json.dumps({"app": str(app_name), "summary": str(summary), "body": str(body)},
                               ensure_ascii=False) + "\n")
        return dbus.UInt32(self.last_id)

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body", "actions"]

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("divovazedu-test", "divovazedu", "1", "1.2")

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, notification_id):
        pass


def start_listener(session, record, timeout):
    """Starts the server on `session`'s bus (a FcitxSession whose bus is up
    and whose fcitx has not started yet); it ends with the session."""
    from fcitx_session import _read_line_from_fd
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=session.bus_address)
    listener = subprocess.Popen([sys.executable, os.path.abspath(__file__), record], env=env,
                                stdout=subprocess.PIPE, stderr=session._log("notifications.log"))
    session.processes.append(listener)
    if _read_line_from_fd(listener.stdout.fileno(), timeout) != "ready":
        raise RuntimeError("the notification server did not start")


def told(record):
    """Bodies of the notifications recorded so far."""
    try:
        with open(record, encoding="utf-8") as f:
            return [json.loads(line)["body"] for line in f if line.strip()]
    except OSError:
        return []


def wait_told(session, record, wanted, timeout=15):
    """Delivers the session's signals until a notification body holds
    `wanted`; the bodies recorded by then."""
    deadline = time.monotonic() + timeout
    while not any(wanted in body for body in told(record)) and time.monotonic() < deadline:
        session.pump(0.1)
    return told(record)


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    _name = dbus.service.BusName(NAME, bus)
    _server = Notifications(bus, sys.argv[1])
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
