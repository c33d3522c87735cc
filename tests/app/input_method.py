#!/usr/bin/python3
"""Types pinyin through a real input method into the running window and
checks what the fields hold and where the pre-edit is drawn: in each of the
three fields, into an empty field, at the end of a text and over a
selection, then at the end of a large text loaded into text ①. Run by
input_method_end_to_end.sh, which starts the display, the bus, the input
method and the program.

Usage: input_method.py fcitx|ibus SOURCE_DIR WINDOW_ID PROGRAM_PID PROGRAM_LOG SCRATCH_DIR LARGE_FILE|- [FAILURE_DIR]
"""
import itertools
import os
import subprocess
import sys
import time

import Xlib.error
from Xlib import X, display, protocol

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from random_input import MENU_TITLES, controls  # noqa: E402  the window's own table, read once

FIELDS = [("编辑框1", "text ①"), ("编辑框2", "text ②"), ("编辑框3", "text ③")]
BYTE_LIST_BUTTON = "按钮4转换字节集"
PINYIN, WORD = "zhongwen", "中文"  # the first candidate for the syllables
LARGE_TAIL = "末尾tail"  # how the large file ends, with no line break after it

# What each field holds before the pinyin, the keys that set the caret or the
# selection, and what the field must hold after the commit.
CASES = [
    ("an empty field", "", [], WORD),
    ("the end of a text", "abc", [], "abc" + WORD),
    ("a selection", "abcxyz", ["Home", "shift+Right", "shift+Right", "shift+Right"], WORD + "xyz"),
]


class Failure(Exception):
    pass


def poll(condition, bound, step=0.05):
    """The condition's first true value within `bound` seconds, or the last one."""
    end = time.monotonic() + bound
    while True:
        value = condition()
        if value or time.monotonic() > end:
            return value
        time.sleep(step)


def run(*args, **kwargs):
    return subprocess.run(args, capture_output=True, timeout=60, **kwargs)


def xdotool(*args):
    run("xdotool", *map(str, args), check=True)


class Fcitx:
    """fcitx5 with pinyin; Ctrl+Space switches it on and off, as a user does."""
    name = "fcitx5"

    def state(self):
        return run("fcitx5-remote").stdout.decode().strip()

    def switch(self, on):
        want = "2" if on else "1"  # 2 active, 1 inactive; 0 while no field has the focus
        # the focus reaches the input method a moment after the click
        if poll(lambda: self.state() in ("1", "2"), 10) is not True:
            raise Failure(f"no field has the focus for fcitx5: fcitx5-remote says {self.state()}")
        if self.state() == want:
            return
        xdotool("key", "ctrl+space")
        if poll(lambda: self.state() == want, 10) is not True:
            raise Failure(f"fcitx5 did not turn {'on' if on else 'off'} on Ctrl+Space: fcitx5-remote says {self.state()}")


class IBus:
    """ibus with the libpinyin engine; the engine is chosen with `ibus engine`
    since ibus itself has no on and off."""
    name = "ibus"

    def state(self):
        return run("ibus", "engine").stdout.decode().strip()

    def switch(self, on):
        want = "libpinyin" if on else "xkb:us::eng"
        if self.state() != want:
            run("ibus", "engine", want)
        if poll(lambda: self.state() == want, 10) is not True:
            raise Failure(f"ibus did not take the engine {want}: it says {self.state()!r}")


class Window:
    def __init__(self, source_dir, window_id, pid, program_log, failure_dir):
        self.display = display.Display()
        self.display.set_error_handler(lambda error, request: None)
        self.root = self.display.screen().root
        self.root.change_attributes(event_mask=X.StructureNotifyMask)  # the ping's answer comes to the root
        self.window = self.display.create_resource_object("window", window_id)
        self.pid, self.program_log, self.failure_dir = pid, program_log, failure_dir
        self.controls, _ = controls(source_dir)
        self.stamp = 0

    # Where things are

    def origin(self):
        pos = self.window.translate_coords(self.root, 0, 0)
        return -pos.x, -pos.y

    def rect(self, name):
        ox, oy = self.origin()
        x, y, w, h = self.controls[name]
        return ox + x, oy + y, w, h

    def text_area(self, field):
        """The field's rectangle on the screen inside its frame, its scroll
        bar left out: a text that wraps in the background moves the bar."""
        x, y, w, h = self.rect(field)
        return x + 2, y + 2, w - 22, h - 4

    def popups(self):
        """Windows that bypass the window manager: the input method's
        candidate list and the like, which may lie over a field."""
        found = []
        for w in self.root.query_tree().children:
            try:
                a = w.get_attributes()
                if a.override_redirect and a.map_state == X.IsViewable:
                    g = w.get_geometry()
                    if g.width > 4 and g.height > 4 and g.x + g.width > 0 and g.y + g.height > 0:  # not a helper
                        found.append((g.x, g.y, g.width, g.height))
            except Xlib.error.XError:
                pass
        return found

    # The program

    def check_running(self):
        if not os.path.exists(f"/proc/{self.pid}") or open(f"/proc/{self.pid}/stat").read().split()[2] == "Z":
            with open(self.program_log, errors="replace") as f:
                raise Failure(f"the program ended: {f.read()[-3000:]}")

    def ping(self, bound):
        """Whether the window answers _NET_WM_PING within `bound` seconds."""
        self.stamp += 1
        atom = self.display.intern_atom
        event = protocol.event.ClientMessage(window=self.window, client_type=atom("WM_PROTOCOLS"),
                                             data=(32, [atom("_NET_WM_PING"), self.stamp, self.window.id, 0, 0]))
        self.window.send_event(event, event_mask=X.NoEventMask)
        self.display.flush()
        end = time.monotonic() + bound
        while time.monotonic() < end:
            while self.display.pending_events():
                e = self.display.next_event()
                if e.type == X.ClientMessage and e.data[1][1] == self.stamp:
                    return True
            self.check_running()
            time.sleep(0.02)
        return False

    def threads(self):
        names = []
        for task in os.listdir(f"/proc/{self.pid}/task"):
            try:
                names.append(open(f"/proc/{self.pid}/task/{task}/comm").read().strip())
            except FileNotFoundError:
                pass
        return names

    def resident_bytes(self):
        for line in open(f"/proc/{self.pid}/status"):
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
        return 0

    # Input

    def click(self, name, button=1):
        x, y, w, h = self.rect(name)
        # the pointer goes off the window afterwards, away from the screenshots
        xdotool("mousemove", x + w // 2, y + h // 2, "click", button, "mousemove", 0, 0)

    def keys(self, *keys):
        if keys:
            xdotool("key", "--delay", 20, *keys)

    # The screen

    def grab(self, area):
        x, y, w, h = area
        image = self.root.get_image(x, y, w, h, X.ZPixmap, 0xFFFFFFFF)
        return bytes(image.data)

    @staticmethod
    def changed(area, before, after, masks=()):
        """The pixels (x, y on the screen) that differ between two grabs of
        an area, except those under a mask."""
        x0, y0, w, h = area
        stride = len(before) // h
        depth = stride // w
        out = set()
        for row in range(h):
            a, b = before[row * stride:(row + 1) * stride], after[row * stride:(row + 1) * stride]
            if a == b:
                continue
            for col in range(w):
                if a[col * depth:(col + 1) * depth] != b[col * depth:(col + 1) * depth]:
                    x, y = x0 + col, y0 + row
                    if not any(mx <= x < mx + mw and my <= y < my + mh for mx, my, mw, mh in masks):
                        out.add((x, y))
        return out

    def save(self, name):
        """A screenshot kept for a failure's report."""
        if self.failure_dir:
            os.makedirs(self.failure_dir, exist_ok=True)
            path = os.path.join(self.failure_dir, name)
            run("import", "-window", "root", path)
            return path
        return "(not kept)"

    def caret(self, area, bound=2.5, keep_screen=True):
        """The caret's column and rows in a text area: the pixels that change
        as it blinks, the first change awaited `bound` seconds. Returns (x,
        top, bottom, both grabs)."""
        # keys go by way of the input method and may still be arriving: a
        # change that is no caret's starts the watch again
        end = time.monotonic() + 10
        first, seen = self.grab(area), ""
        while time.monotonic() < end:
            second = poll(lambda: (now := self.grab(area)) != first and now, bound, 0.03)
            if not second:
                screen = self.save("no-caret.png") if keep_screen else "not kept"
                raise Failure(f"no caret blinks in {area} (screen: {screen})")
            blink = self.changed(area, first, second)
            xs, ys = {x for x, _ in blink}, {y for _, y in blink}
            if max(xs) - min(xs) <= 2 and max(ys) - min(ys) >= 8:
                return min(xs), min(ys), max(ys), (first, second)
            seen = f"columns {min(xs)}-{max(xs)}, rows {min(ys)}-{max(ys)}"
            first = second
        raise Failure(f"what changed in the field is no blinking caret: {seen} "
                      f"(screen: {self.save('not-a-caret.png')})")

    def preedit(self, area, caret):
        """What typing changed in a text area, once it stays: the pixels
        unlike both blink phases from before, the pre-edit's own caret left
        to blink."""
        _, _, _, (first, second) = caret

        def drawn():
            masks = self.popups()
            now = self.grab(area)
            return self.changed(area, first, now, masks) & self.changed(area, second, now, masks)

        last = drawn()
        end = time.monotonic() + 10
        while time.monotonic() < end:
            time.sleep(0.15)
            now = drawn()
            # still when all that differs from the previous grab is one
            # column, the pre-edit's caret blinking
            moved = {x for x, _ in now ^ last}
            if now and (not moved or max(moved) - min(moved) <= 1):
                return now | last
            last = now
        return last


def check_preedit(window, area, caret, where):
    """The pre-edit is drawn in the field's line at the caret and nowhere
    else: all that typing changed lies on the caret's rows, from its column
    on, and spans some width."""
    caret_x, top, bottom, _ = caret
    drawn = window.preedit(area, caret)
    if not drawn:
        raise Failure(f"{where}: no pre-edit drawn in the field (screen: {window.save('no-preedit.png')})")
    xs, ys = [x for x, _ in drawn], [y for _, y in drawn]
    seen = (f"caret at x {caret_x}, rows {top}-{bottom}; the pre-edit changed {len(drawn)} pixels in "
            f"x {min(xs)}-{max(xs)}, rows {min(ys)}-{max(ys)}")
    if min(xs) < caret_x - 1 or min(ys) < top - 1 or max(ys) > bottom + 3 or max(xs) - min(xs) < 20 or len(drawn) < 40:
        raise Failure(f"{where}: the pre-edit is not drawn at the caret: {seen} "
                      f"(screen: {window.save('preedit-elsewhere.png')})")
    print(f"  {where}: pre-edit at the caret ({seen})")


def clipboard(target):
    out = run("xclip", "-o", "-selection", "clipboard", "-t", target)
    return out.stdout if out.returncode == 0 else None


def claim_clipboard(scratch):
    """Puts a stand-in on the clipboard, so that a copy that never came is
    not mistaken for one."""
    path = os.path.join(scratch, "stand-in")
    with open(path, "wb") as f:
        f.write(b"stand-in")
    subprocess.run(["xclip", "-selection", "clipboard", "-i", path], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def copied(window, scratch, keys):
    """The clipboard after the keys copy: the field's bytes as they are
    under the private type, and the UTF-8 it offers other programs; None,
    None when no copy came."""
    claim_clipboard(scratch)
    window.keys(*keys)
    # xclip hands out the stand-in under any type until the copy has taken the
    # clipboard, which on a busy machine is a while after the keys
    ours = poll(lambda: (got := clipboard("application/x-mosuo-gbk")) not in (None, b"stand-in") and got, 5)
    if ours is False:
        return None, None
    return ours, clipboard("UTF8_STRING")


def field_bytes(window, field, scratch):
    """A field's whole text: its own bytes and the UTF-8 beside them."""
    window.click(field)
    return copied(window, scratch, ["ctrl+a", "ctrl+c"])


def byte_list(data):
    return "{" + ",".join(map(str, data)) + "}"


def read_back(window, field, label, expected, scratch):
    """Polls until the field holds the expected text, read as exactly as the
    window allows. For ② and ③ the private type is the proof: it carries the
    field's bytes as they are, where the UTF-8 is a conversion that different
    bytes may come out of alike (whatever does not decode becomes the same
    stand-in); the UTF-8 must agree as well. Text ① is read through its byte
    list, which the button 字节集 writes into ③."""
    want = expected.encode("gbk")
    seen = []

    def matches():
        if field == "编辑框1":
            window.click(BYTE_LIST_BUTTON)
            ours, utf8 = field_bytes(window, "编辑框3", scratch)
            seen.append(ours)
            return ours == byte_list(want).encode()
        ours, utf8 = field_bytes(window, field, scratch)
        seen.append((ours, utf8))
        return ours == want and utf8 == expected.encode("utf-8")

    if not poll(matches, 5, 0.2):
        raise Failure(f"{label} should hold {expected!r} ({byte_list(want)}), but read back {seen[-1]!r}")
    print(f"  {label} holds {expected!r}: {byte_list(want)}")


def type_pinyin(window, im, area, where, caret=None):
    """Switches the input method on, types the syllables, checks the pre-edit
    and commits the first candidate with Space."""
    caret = caret or window.caret(area)  # where it stands before the input method has a say
    im.switch(True)
    xdotool("type", "--delay", 30, PINYIN)
    check_preedit(window, area, caret, where)
    window.keys("space")
    # committed once the candidate list has gone
    if not poll(lambda: not window.popups(), 5):
        raise Failure(f"{where}: the candidate list stays after Space (screen: {window.save('candidates.png')})")
    im.switch(False)


def field_cases(window, im, scratch):
    for field, label in FIELDS:
        for name, before, keys, expected in CASES:
            where = f"{im.name}, {label}, {name}"
            print(where)
            window.click(field)
            im.switch(False)
            window.keys("ctrl+a", "Delete")
            if before:
                xdotool("type", "--delay", 20, before)
            window.keys(*keys)
            type_pinyin(window, im, window.text_area(field), where)
            read_back(window, field, label, expected, scratch)
            window.check_running()


def active_title(window):
    prop = window.root.get_full_property(window.display.intern_atom("_NET_ACTIVE_WINDOW"), X.AnyPropertyType)
    if not prop or not prop.value[0]:
        return ""
    active = window.display.create_resource_object("window", prop.value[0])
    name = active.get_full_property(window.display.intern_atom("_NET_WM_NAME"), 0)
    return name.value.decode("utf-8", "replace") if name else ""


def load_source(window, path, scratch):
    """Text ① from a file: the menu 文件, its first item, the dialog 打开."""
    ox, oy = window.origin()
    xdotool("mousemove", ox + MENU_TITLES["文件"], oy + 11, "click", 1, "mousemove", 0, 0)
    if not poll(window.popups, 5):
        raise Failure("the menu 文件 did not open")
    window.keys("Down", "Return")
    if not poll(lambda: active_title(window) == "打开", 10):
        raise Failure(f"the dialog 打开 did not open (active: {active_title(window)!r})")
    # With the input method's module in the dialog a key typed as the file
    # name's completer opens may be lost, so the name is read back before it
    # is taken, and typed again if it differs.
    for _ in range(3):
        window.keys("alt+n", "ctrl+a")
        xdotool("type", "--delay", 30, path)
        claim_clipboard(scratch)
        window.keys("ctrl+a", "ctrl+c")
        typed = poll(lambda: (text := clipboard("UTF8_STRING")) != b"stand-in" and text, 5)
        if typed == path.encode():
            break
    else:
        raise Failure(f"the dialog's file name reads {typed!r}, not {path!r}")
    size = os.path.getsize(path)
    before = window.resident_bytes()
    window.keys("Return")
    start = time.monotonic()

    # loaded once the text is in memory, the worker that read it has ended
    # and the window answers again; the growth is what tells, as a program
    # built with the sanitizers holds more than the file before it reads it
    # (the GBK text of a UTF-8 file is at least half its size)
    def loaded():
        return (window.resident_bytes() - before > size // 2 and "mosuo-work" not in window.threads()
                and window.ping(5))

    if not poll(loaded, 300, 0.2):
        window.save("not-loaded.png")
        raise Failure(f"the file was not loaded within 300 s: {window.resident_bytes() >> 20} MiB resident, "
                      f"threads {window.threads()}, active window {active_title(window)!r}")
    print(f"  loaded {size / 1e6:.0f} MB into text ① in {time.monotonic() - start:.1f} s")


def large_case(window, im, path, scratch):
    where = f"{im.name}, text ①, the end of a {os.path.getsize(path) / 1e6:.0f} MB text"
    print(where)
    im.switch(False)  # the menu and the dialog get keys, not pinyin
    load_source(window, path, scratch)
    # The field answers once what the load set going is done; until then the
    # window may refuse a click or a key, so they are given again until the
    # caret blinks on the last lines shown, at the text's end.
    area, start = window.text_area("编辑框1"), time.monotonic()
    for clicks in itertools.count(1):
        if not window.ping(60):
            raise Failure(f"{where}: the window does not answer a minute after the load")
        window.click("编辑框1")
        window.keys("ctrl+End")
        try:
            caret = window.caret(area, 3, keep_screen=False)
            _, top, bottom, _ = caret
            if bottom >= area[1] + area[3] - 2 * (bottom - top + 1):
                break
        except Failure:
            pass
        if time.monotonic() - start > 120:
            raise Failure(f"{where}: no caret blinks at the end of text ① two minutes after the load "
                          f"(screen: {window.save('no-caret-at-end.png')})")
    print(f"  the caret is at the end after {clicks} click(s) into text ①, {time.monotonic() - start:.1f} s")
    type_pinyin(window, im, area, where, caret)
    tail = LARGE_TAIL + WORD
    ours, utf8 = copied(window, scratch, ["shift+Left"] * len(tail) + ["ctrl+c"])
    if ours != tail.encode("gbk") or utf8 != tail.encode("utf-8"):
        raise Failure(f"{where}: the text should end in {tail!r}, but its last {len(tail)} characters "
                      f"read {ours!r} ({utf8!r})")
    print(f"  the text ends in {tail!r}")


def main():
    kind, source_dir, window_id, pid, program_log, scratch, large = sys.argv[1:8]
    failure_dir = sys.argv[8] if len(sys.argv) > 8 else ""
    im = {"fcitx": Fcitx, "ibus": IBus}[kind]()
    window = Window(source_dir, int(window_id, 0), int(pid), program_log, failure_dir)
    try:
        if not window.ping(30):
            raise Failure("the window does not answer")
        field_cases(window, im, scratch)
        if large != "-":
            large_case(window, im, large, scratch)
        window.check_running()
    except (Failure, subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
