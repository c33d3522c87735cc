#!/usr/bin/python3
"""Drives the real program on GNOME's compositor as a user does, through the
compositor's remote desktop keys and pointer: pinyin typed through fcitx5
gives 中文 in each field as its GBK bytes; bytes that are no characters,
copied from one field and pasted into another, arrive byte for byte (the
private clipboard type), and other programs read UTF-8 from the clipboard;
a file dragged from another program's window and dropped on a field loads
into it; the window's bar moves it, and neither GNOME's keys for maximising and
resizing nor a double click on the bar change its size. Run by wayland_end_to_end.sh with
the compositor, fcitx5 and the program started.

Usage: wayland_input.py SOURCE_DIR SCRATCH_DIR"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from frame_boxes import find_window  # noqa: E402
from gnome_remote import Desktop, screenshot  # noqa: E402
from random_input import MENU_BAR_HEIGHT, controls  # noqa: E402  the window's own table

FIELDS = [("编辑框1", "text ①"), ("编辑框2", "text ②"), ("编辑框3", "text ③")]
PINYIN, WORD = "zhongwen", "中文"
BAR, EDGE = 36, 1  # the title bar and the line the window draws around itself
# keysyms
CONTROL, SHIFT, ALT, SUPER = 0xFFE3, 0xFFE1, 0xFFE9, 0xFFEB
KEYS = {"space": 0x20, "Delete": 0xFFFF, "Home": 0xFF50, "Right": 0xFF53, "Up": 0xFF52, "Return": 0xFF0D,
        "Escape": 0xFF1B, "F8": 0xFFC5, "F10": 0xFFC7}
MODIFIERS = {"ctrl": CONTROL, "shift": SHIFT, "alt": ALT, "super": SUPER}


class Failure(Exception):
    pass


def poll(condition, bound, step=0.1):
    end = time.monotonic() + bound
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


def run(*args):
    return subprocess.run(args, capture_output=True, timeout=30)


class Session:
    def __init__(self, source_dir, scratch):
        self.desktop = Desktop()
        self.scratch = scratch
        self.controls, _ = controls(source_dir)
        self.shots = 0
        self.locate()

    def shot(self):
        self.shots += 1
        path = os.path.join(self.scratch, f"input-{self.shots}.png")
        screenshot(path)
        return path

    def locate(self):
        left, top, right, bottom, _ = find_window(self.shot(), 1)
        self.window = (left, top, right - left + 1, bottom - top + 1)
        return self.window

    # keys

    def key(self, name):
        """A key with modifiers, as "ctrl+shift+Right" or "a"."""
        *mods, last = name.split("+")
        syms = [MODIFIERS[m] for m in mods] + [KEYS.get(last, ord(last[0]) if len(last) == 1 else None)]
        for sym in syms:
            self.desktop.key(sym, True)
        for sym in reversed(syms):
            self.desktop.key(sym, False)
        time.sleep(0.03)

    def keys(self, *names):
        for name in names:
            self.key(name)

    def type(self, text):
        for c in text:
            self.key(c)

    # the pointer

    def click(self, x, y, count=1):
        self.desktop.move(x, y)
        time.sleep(0.1)
        for _ in range(count):
            self.desktop.button(True)
            self.desktop.button(False)
            time.sleep(0.05)
        time.sleep(0.2)

    def click_control(self, name):
        x, y, w, h = self.controls[name]
        left, top, _, _ = self.window
        self.click(left + EDGE + x + w // 2, top + BAR + y + h // 2)


def fcitx_state():
    return run("fcitx5-remote").stdout.decode().strip()


def switch_fcitx(session, on):
    want = "2" if on else "1"
    if poll(lambda: fcitx_state() in ("1", "2"), 10) is not True:
        raise Failure(f"no field has the focus for fcitx5: fcitx5-remote says {fcitx_state()}")
    if fcitx_state() != want:
        session.key("ctrl+space")
    if poll(lambda: fcitx_state() == want, 10) is not True:
        raise Failure(f"fcitx5 did not turn {'on' if on else 'off'} on Ctrl+Space: it says {fcitx_state()}")


def clipboard(target):
    """The clipboard under a type, read by an X11 program through XWayland."""
    out = run("xclip", "-o", "-selection", "clipboard", "-t", target)
    return out.stdout if out.returncode == 0 else None


def wayland_clipboard(mime_type):
    """The clipboard under a type, read by a Wayland program."""
    out = run("wl-paste", "--no-newline", "--type", mime_type)
    return out.stdout if out.returncode == 0 else None


def claim_clipboard(scratch):
    path = os.path.join(scratch, "stand-in")
    with open(path, "wb") as f:
        f.write(b"stand-in")
    subprocess.run(["xclip", "-selection", "clipboard", "-i", path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def copied(session, field):
    """The field's whole text as the clipboard has it: its bytes under the
    private type and the UTF-8 it offers other programs; None, None when no
    copy came (an empty field copies nothing)."""
    session.click_control(field)
    claim_clipboard(session.scratch)
    session.keys("ctrl+a", "ctrl+c")
    # xclip hands out the stand-in under any type until the copy has taken the
    # clipboard, which on a busy machine is a while after the keys
    ours = poll(lambda: (got := clipboard("application/x-mosuo-gbk")) not in (None, b"stand-in") and got, 5)
    if ours is False:
        return None, None
    return ours, clipboard("UTF8_STRING")


def copied_once_it_holds(session, field, want, bound=5):
    """The field's last copy, taken again until its bytes are `want` or the
    bound has passed: what a user does reaches the field a while later."""
    seen = []
    poll(lambda: seen.append(copied(session, field)) or seen[-1][0] == want, bound, 0.5)
    return seen[-1]


def pinyin_cases(session):
    for field, label in FIELDS:
        session.click_control(field)
        switch_fcitx(session, False)
        session.keys("ctrl+a", "Delete")
        switch_fcitx(session, True)
        session.type(PINYIN)
        session.key("space")
        switch_fcitx(session, False)
        want = WORD.encode("gbk")
        read = copied_once_it_holds(session, field, want, 10)
        if read != (want, WORD.encode("utf-8")):
            raise Failure(f"{label} should hold {WORD} ({want!r}), read back {read!r}")
        # Qt 6.4 offers Wayland programs the text as text/plain, in UTF-8
        read = wayland_clipboard("text/plain")
        if read != WORD.encode("utf-8"):
            raise Failure(f"a Wayland program reads {read!r} from the clipboard, not {WORD} in UTF-8")
        print(f"fcitx5 pinyin: {label} holds {WORD} as {want.hex(' ')}; X11 and Wayland programs read it as UTF-8")


def odd_bytes_case(session):
    """Bytes that are no GBK characters, made by 字节集→文本 from a byte list
    in text ① into text ③, copied from ③ and pasted into ②."""
    want = bytes([0x81, 0x30, 0xFF, 0x80, 0x41])
    session.click_control("编辑框1")
    session.keys("ctrl+a", "Delete")
    session.type("{" + ",".join(map(str, want)) + "}")
    session.click_control("按钮4转换文本")
    ours, _ = copied_once_it_holds(session, "编辑框3", want)
    if ours != want:
        raise Failure(f"字节集→文本 wrote {ours!r} into text ③, not {want!r}")
    session.click_control("编辑框2")
    session.keys("ctrl+a", "Delete", "ctrl+v")
    pasted, utf8 = copied_once_it_holds(session, "编辑框2", want)
    if pasted != want:
        raise Failure(f"pasted into text ②: {pasted!r}, copied from text ③: {want!r}")
    print(f"odd bytes {want.hex(' ')} copied from text ③ and pasted into text ② byte for byte; "
          f"other programs read {utf8!r}")


def red_square(path):
    """The middle of the drag source's red square in a screenshot."""
    ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    header = ppm.split(b"\n", 3)
    width, height = map(int, header[1].split())
    pixels = header[3]
    xs, ys = [], []
    for y in range(0, height, 4):
        row = pixels[3 * width * y:3 * width * (y + 1)]
        for x in range(0, width, 4):
            if row[3 * x] > 200 and row[3 * x + 1] < 40 and row[3 * x + 2] < 40:
                xs.append(x)
                ys.append(y)
    return (sum(xs) // len(xs), sum(ys) // len(ys)) if len(xs) > 100 else None


def drop_case(session, here):
    """A file dragged from another program's window and dropped on text ③
    loads into it."""
    want = "拖放载入的文件\r\n第二行".encode("gbk")
    path = os.path.join(session.scratch, "dropped.txt")
    with open(path, "wb") as f:
        f.write(want)
    source = subprocess.Popen(["/usr/bin/python3", os.path.join(here, "drag_source.py"), path],
                              env=dict(os.environ, GDK_BACKEND="wayland"),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        start = poll(lambda: red_square(session.shot()), 10, 0.5)
        if not start:
            raise Failure("the drag source's window did not show")
        x, y, w, h = session.controls["编辑框3"]
        left, top, _, _ = session.window
        end = (left + EDGE + x + w // 2, top + BAR + y + h // 2)
        session.desktop.move(*start)
        time.sleep(0.2)
        session.desktop.button(True)
        for step in range(1, 31):
            session.desktop.move(start[0] + (end[0] - start[0]) * step / 30, start[1] + (end[1] - start[1]) * step / 30)
            time.sleep(0.03)
        time.sleep(0.3)
        session.desktop.button(False)
        dropped, _ = copied_once_it_holds(session, "编辑框3", want, 10)
        if dropped != want:
            raise Failure(f"text ③ should hold the dropped file's {want!r}, holds {dropped!r}")
        print(f"a file dragged from another program's window and dropped on text ③ loaded: {want.hex(' ')}")
    finally:
        source.terminate()
        source.wait()


def fixed_size_case(session):
    before = session.locate()
    left, top, width, _ = before
    # the bar moves the window
    session.desktop.move(left + width // 3, top + BAR // 2)
    time.sleep(0.1)
    session.desktop.button(True)
    for step in range(1, 11):
        session.desktop.move(left + width // 3 + 10 * step, top + BAR // 2 + 8 * step)
        time.sleep(0.03)
    session.desktop.button(False)
    time.sleep(0.5)
    moved = session.locate()
    if moved[:2] == before[:2] or moved[2:] != before[2:]:
        raise Failure(f"dragging the bar should move the window: it was at {before}, is at {moved}")
    print(f"dragging the title bar moved the window from {before[:2]} to {moved[:2]}")
    for what in ("double click on the bar", "super+Up", "alt+F10", "alt+F8 and Right"):
        if what.startswith("double"):
            session.click(moved[0] + moved[2] // 2, moved[1] + BAR // 2, count=2)
        elif what.startswith("alt+F8"):  # GNOME's key for resizing with the arrow keys
            session.keys("alt+F8", *["Right"] * 5, "Escape")
        else:
            session.key(what)
        time.sleep(0.7)
        after = session.locate()
        if after != moved:
            raise Failure(f"{what} changed the window from {moved} to {after}")
        print(f"{what}: the window stays at {after[:2]}, {after[2]}x{after[3]}")


def main():
    source_dir, scratch = sys.argv[1:3]
    try:
        session = Session(source_dir, scratch)
        pinyin_cases(session)
        odd_bytes_case(session)
        drop_case(session, os.path.dirname(os.path.abspath(__file__)))
        session.locate()  # the source's window may have moved it
        fixed_size_case(session)
    except (Failure, subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
