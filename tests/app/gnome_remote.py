#!/usr/bin/python3
"""GNOME's compositor driven through its own D-Bus interfaces, as remote
desktop and screen sharing programs drive it: the monitor's scale
(DisplayConfig), screenshots (a screen cast through pipewire, one frame
written as PNG) and keys and pointer (RemoteDesktop).

Usage: gnome_remote.py scale SCALE       the nearest scale the monitor takes
       gnome_remote.py screenshot OUT.png
As a module: Desktop() for keys and the pointer, while it lives."""
import subprocess
import sys

from gi.repository import Gio, GLib

BUS = "org.gnome.Mutter"
# one connection for the process: mutter ends the sessions of a client whose
# connection goes
bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def call(name, path, interface, method, args=None, reply=None):
    result = bus.call_sync(f"{BUS}.{name}", path, interface, method, args,
                           GLib.VariantType(reply) if reply else None, 0, 20000, None)
    return result.unpack() if result is not None else None


def display_config(method, args=None):
    return call("DisplayConfig", "/org/gnome/Mutter/DisplayConfig", f"{BUS}.DisplayConfig", method, args)


def set_scale(wanted):
    serial, monitors, _, _ = display_config("GetCurrentState")
    (connector, _, _, _), modes, _ = monitors[0]
    mode = next(m for m in modes if m[6].get("is-current"))
    scale = min(mode[5], key=lambda s: abs(s - wanted))
    # method 1: for now, written nowhere
    display_config("ApplyMonitorsConfig", GLib.Variant(
        "(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, [(0, 0, scale, 0, True, [(connector, mode[0], {})])], {})))
    return scale


def stream_node(session, stream):
    """Starts a screen cast session and returns its pipewire node."""
    node, loop = [], GLib.MainLoop()

    def added(_conn, _sender, _path, _iface, _signal, params):
        node.append(params.unpack()[0])
        loop.quit()

    bus.signal_subscribe(f"{BUS}.ScreenCast", f"{BUS}.ScreenCast.Stream", "PipeWireStreamAdded", stream, None, 0,
                         added)
    return node, loop


def record_monitor(session):
    return call("ScreenCast", session, f"{BUS}.ScreenCast.Session", "RecordMonitor",
                GLib.Variant("(sa{sv})", ("", {"cursor-mode": GLib.Variant("u", 0)})), "(o)")[0]


def screenshot(out):
    session = call("ScreenCast", "/org/gnome/Mutter/ScreenCast", f"{BUS}.ScreenCast", "CreateSession",
                   GLib.Variant("(a{sv})", ({},)), "(o)")[0]
    stream = record_monitor(session)
    node, loop = stream_node(session, stream)
    call("ScreenCast", session, f"{BUS}.ScreenCast.Session", "Start")
    GLib.timeout_add_seconds(20, loop.quit)
    loop.run()
    try:
        if not node:
            sys.exit("the screen cast never started")
        subprocess.run(["gst-launch-1.0", "-q", "pipewiresrc", f"path={node[0]}", "num-buffers=1", "!",
                        "videoconvert", "!", "pngenc", "!", "filesink", f"location={out}"],
                       check=True, timeout=60)
    finally:
        call("ScreenCast", session, f"{BUS}.ScreenCast.Session", "Stop")


class Desktop:
    """A remote desktop session: keys by keysym, the pointer at a place of
    the screen in its pixels, buttons."""

    def __init__(self):
        self.session = call("RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop", f"{BUS}.RemoteDesktop",
                            "CreateSession", None, "(o)")[0]
        session_id = call("RemoteDesktop", self.session, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (f"{BUS}.RemoteDesktop.Session", "SessionId")), "(v)")[0]
        # absolute pointer places are given in a screen cast's stream
        cast = call("ScreenCast", "/org/gnome/Mutter/ScreenCast", f"{BUS}.ScreenCast", "CreateSession",
                    GLib.Variant("(a{sv})", ({"remote-desktop-session-id": GLib.Variant("s", session_id)},)), "(o)")[0]
        self.stream = record_monitor(cast)
        self._do("Start")

    def _do(self, method, args=None):
        call("RemoteDesktop", self.session, f"{BUS}.RemoteDesktop.Session", method, args)

    def key(self, keysym, pressed):
        self._do("NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, pressed)))

    def move(self, x, y):
        self._do("NotifyPointerMotionAbsolute", GLib.Variant("(sdd)", (self.stream, x, y)))

    def button(self, pressed, button=0x110):  # BTN_LEFT
        self._do("NotifyPointerButton", GLib.Variant("(ib)", (button, pressed)))

    def stop(self):
        self._do("Stop")


if __name__ == "__main__":
    if sys.argv[1] == "scale":
        print(set_scale(float(sys.argv[2])))
    elif sys.argv[1] == "screenshot":
        screenshot(sys.argv[2])
