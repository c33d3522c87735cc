#!/usr/bin/python3
"""Random real X input to the window for a given time, its choices drawn
from a numbered run that repeats exactly when run again: clicks
anywhere in the window, its controls, its notices and its open-file dialog,
keys, clipboard contents of every kind, the menus, loads of odd files and
pinyin through fcitx5 (its pre-edit committed, chosen from, cancelled or left
open, the input method switched on and off). It
pings the window (_NET_WM_PING) to see that it answers, samples its memory
after emptying the fields, and restarts it when it ends with status 0 (the
menu's 退出 or Alt+F4). It fails on a sanitizer report, a window that does not
answer within a minute, an ending with another status, or memory that still
grows, while the fields are empty, through the second half of a start. Run by
random_input.sh, which starts the display, openbox, a private D-Bus session
bus and fcitx5.

Usage: random_input.py PROGRAM SOURCE_DIR LOG_DIR FILES_DIR SECONDS RUN
"""
import itertools
import os
import random
import re
import struct
import subprocess
import sys
import time
import traceback
import zlib

import Xlib.error
from Xlib import X, Xatom, display, protocol

TITLE = "墨梭-岚杉论坛首发测试版"
MENU_BAR_HEIGHT = 23  # above the client area, which the control table measures
MENU_TITLES = {"文件": 21, "选项": 60, "关于": 98}  # x of each title's middle
SANITIZER_REPORT = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: \w+Sanitizer")


def fail(message):
    raise SystemExit(f"FAIL: {message}")


class Log:
    def __init__(self, path):
        self.file = open(path, "w", encoding="utf-8")
        self.start = time.monotonic()
        self.recent = []

    def __call__(self, line):
        line = f"{time.monotonic() - self.start:8.1f}  {line}"
        self.file.write(line + "\n")
        self.file.flush()
        self.recent = (self.recent + [line])[-25:]


def controls(source_dir):
    """The controls' rectangles in the window, from the window's own table:
    name -> (x, y, width, height) relative to the window below its frame."""
    table = open(os.path.join(source_dir, "app/window/window_table.hpp"), encoding="utf-8").read()
    row = re.compile(r'\{"([^"]+)", (\w+), (?:"([^"]*)"|\{\}), (-?\d+), (-?\d+), (\d+), (\d+)')
    rows = {m[1]: (m[2], m[3], *map(int, m.groups()[3:])) for m in row.finditer(table)}

    def place(name):
        _, parent, x, y, w, h = rows[name]
        if parent:
            px, py, _, _ = place(parent)
            return px + x, py + y, w, h
        return x, y + MENU_BAR_HEIGHT, w, h

    return {name: place(name) for name in rows}, {n for n, r in rows.items() if r[0] == "button"}


def png(width, height, pattern):
    """A small PNG image of noise, for the clipboard."""
    noise = random.Random(pattern)
    raw = b"".join(b"\0" + bytes(noise.randrange(256) for _ in range(width * 3)) for _ in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def gbk_text(rng, size):
    """Text the code page holds: ASCII, Chinese, full-width signs, line breaks."""
    pieces = ["abc ", "Hello, world", "中文", "墨梭", "，", "｛", "｝", "\u3000", "\t", "\r\n", "\n", "  ", "x" * 80,
              "重复重复", "行\r\n行\r\n", "{214,208}", "ABCdef", "0123456789"]
    out, n = [], 0
    while n < size:
        piece = rng.choice(pieces)
        out.append(piece)
        n += len(piece.encode("utf-8"))
    return "".join(out)


def make_files(folder, rng):
    """Odd files to load: their paths, and the folders among them."""
    os.makedirs(folder, exist_ok=True)

    def write(name, data):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    text = gbk_text(rng, 4000)
    files = [
        write("empty.txt", b""),
        write("gbk.txt", text.encode("gbk")),
        write("huge.txt", (gbk_text(rng, 1 << 20).encode("gbk")) * 20),
        write("binary.bin", rng.randbytes(1 << 20)),
        write("zeros.bin", bytes(4096)),
        write("zero-inside.txt", b"before\0after"),
        write("invalid-utf8.txt", b"ok \xff\xfe \xc3( \xe4\xb8 \xed\xa0\x80 end"),
        write("utf8-bom.txt", b"\xef\xbb\xbf" + text.encode("utf-8")),
        write("utf8.txt", (text + "😀 ü ∀").encode("utf-8")),
        write("utf16le.txt", b"\xff\xfe" + text.encode("utf-16-le")),
        write("utf16be.txt", b"\xfe\xff" + text.encode("utf-16-be")),
        write("utf16-odd.txt", b"\xff\xfea\x00b"),
        write("中文 名字.txt", "名字".encode("gbk")),
        write("long-line.txt", b"x" * (2 << 20)),
        write("crs.txt", b"\r" * 1000 + b"\n\r\n" * 1000),
    ]
    sparse = os.path.join(folder, "sparse-zeros.bin")  # a gigabyte that reads as the empty text
    with open(sparse, "wb") as f:
        f.truncate(1 << 30)
    fifo = os.path.join(folder, "fifo")
    os.mkfifo(fifo)
    unreadable = write("unreadable.txt", b"secret")
    os.chmod(unreadable, 0)  # root reads it all the same
    sub = os.path.join(folder, "folder")
    os.makedirs(os.path.join(sub, "inner"), exist_ok=True)
    for i in range(30):
        write(f"folder/f{i:02}.txt", f"file {i}\r\n".encode())
    dangling = os.path.join(folder, "dangling")
    os.symlink(os.path.join(folder, "nowhere"), dangling)
    loop = os.path.join(folder, "loop")
    os.symlink(loop, loop)
    files += [sparse, fifo, unreadable, dangling, loop, "/dev/zero", "/proc/self/status",
              os.path.join(folder, "missing.txt")]
    folders = [folder, sub, "/", "/proc", "/tmp"]
    return files, folders


class Session:
    def __init__(self, program, source_dir, log_dir, files_dir, seconds, run):
        self.program, self.source_dir, self.log_dir = program, source_dir, log_dir
        self.rng = random.Random(run)
        self.deadline = time.monotonic() + seconds
        self.log = Log(os.path.join(log_dir, "actions.log"))
        self.program_log = os.path.join(log_dir, "program.log")
        self.display = display.Display()
        # a ping or a query may meet a window that has just gone: not a fault
        self.display.set_error_handler(lambda error, request: None)
        self.root = self.display.screen().root
        # the window answers a ping at the root, to those who listen for its structure
        self.root.change_attributes(event_mask=X.StructureNotifyMask)
        self.atom = lambda name: self.display.intern_atom(name)
        self.controls, self.buttons = controls(source_dir)
        self.files, self.folders = make_files(files_dir, self.rng)
        self.clip_dir = os.path.join(files_dir, "clipboard")
        os.makedirs(self.clip_dir, exist_ok=True)
        self.process = None
        self.starts = 0
        self.longest_answer = 0.0
        self.stamps = itertools.count(1)
        self.cleared_rss = []  # for each start of the program: (time, MiB) after emptying the fields
        self.peak_rss = 0

    # The program

    def start(self):
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_IM_MODULE="fcitx", LANG="C.UTF-8",
                   # whole stacks through Qt's libraries, which keep no frame pointers,
                   # so that a leak is told with the library that made it
                   ASAN_OPTIONS="allocator_may_return_null=1:detect_leaks=1:fast_unwind_on_malloc=0",
                   LSAN_OPTIONS=f"suppressions={self.source_dir}/tests/lsan.supp")
        with open(self.program_log, "a") as out:
            out.write(f"--- start {self.starts + 1}\n")
        out = open(self.program_log, "a")
        self.process = subprocess.Popen([self.program], cwd=self.log_dir, env=env, stdout=out, stderr=out)
        self.starts += 1
        self.cleared_rss.append([])
        self.log(f"started the program, pid {self.process.pid}")
        for _ in range(300):
            self.window = self.find_window()
            if self.window:
                time.sleep(0.5)
                return
            self.check_running()
            time.sleep(0.1)
        fail("no window appeared")

    def find_window(self):
        for w in self.root.query_tree().children:
            for candidate in [w] + list(w.query_tree().children):
                try:
                    name = candidate.get_full_property(self.atom("_NET_WM_NAME"), 0)
                    if name and name.value.decode("utf-8", "replace") == TITLE:
                        return candidate
                except Xlib.error.XError:
                    pass
        return None

    def report(self):
        with open(self.program_log, encoding="utf-8", errors="replace") as f:
            text = f.read()
        match = SANITIZER_REPORT.search(text)
        return text[max(0, match.start() - 200):match.start() + 3000] if match else None

    def check_running(self):
        """Restarts a program that ended as a user may end it, fails otherwise."""
        if self.process.poll() is None:
            return True
        status = self.process.returncode
        if (report := self.report()) is not None:
            fail(f"a sanitizer report:\n{report}")
        if status != 0:
            fail(f"the program ended with status {status}")
        self.log("the program ended with status 0 (退出 or Alt+F4); starting it again")
        self.start()
        return False

    def rss_mib(self):
        try:
            with open(f"/proc/{self.process.pid}/status") as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        return int(line.split()[1]) // 1024
        except FileNotFoundError:  # it has just ended
            pass
        return 0

    def ping(self, bound):
        """Whether the window answers _NET_WM_PING within `bound` seconds;
        records the longest answer."""
        stamp = next(self.stamps)  # not from the run's own choices, which pings must not shift
        data = [self.atom("_NET_WM_PING"), stamp, self.window.id, 0, 0]
        event = protocol.event.ClientMessage(window=self.window, client_type=self.atom("WM_PROTOCOLS"),
                                             data=(32, data))
        self.window.send_event(event, event_mask=X.NoEventMask)
        self.display.flush()
        start = time.monotonic()
        while time.monotonic() - start < bound:
            while self.display.pending_events():
                e = self.display.next_event()
                if e.type == X.ClientMessage and e.data[1][1] == stamp:
                    answer = time.monotonic() - start
                    self.longest_answer = max(self.longest_answer, answer)
                    return True
            if self.process.poll() is not None:
                return True  # ended: check_running says how
            time.sleep(0.02)
        return False

    def wait_answer(self, bound=60):
        if not self.ping(bound):
            fail(f"the window did not answer a ping within {bound} s")
        if self.process.poll() is None:
            self.peak_rss = max(self.peak_rss, self.rss_mib())

    # Where things are

    def origin(self):
        return self.rect(self.window)[:2]

    def active(self):
        prop = self.root.get_full_property(self.atom("_NET_ACTIVE_WINDOW"), Xatom.WINDOW)
        if not prop or not prop.value[0]:
            return None
        return self.display.create_resource_object("window", prop.value[0])

    def title(self, window):
        try:
            for w in [window] + list(window.query_tree().children):
                name = w.get_full_property(self.atom("_NET_WM_NAME"), 0)
                if name:
                    return name.value.decode("utf-8", "replace")
        except Xlib.error.XError:
            pass
        return ""

    def rect(self, window):
        """Where a window is on the screen; the main window's when it has
        gone meanwhile."""
        try:
            geometry = window.get_geometry()
            pos = window.translate_coords(self.root, 0, 0)
        except Xlib.error.XError:
            return self.rect(self.window) if window is not self.window else (0, 0, 1280, 1024)
        return -pos.x, -pos.y, geometry.width, geometry.height

    def popups(self):
        """The program's open menus, lists and tool tips: mapped windows
        that bypass the window manager. fcitx5's own (its candidates, its
        name shown for a second as it switches) are left out: they come and go
        on its timing, and the run's choices must not follow that."""
        found = []
        for w in self.root.query_tree().children:
            try:
                a = w.get_attributes()
                if a.override_redirect and a.map_state == X.IsViewable and not self.of_fcitx5(w):
                    g = w.get_geometry()
                    if g.width > 4 and g.height > 4 and g.width < 1280:
                        found.append((g.x, g.y, g.width, g.height))
            except Xlib.error.XError:
                pass
        return found

    # Input

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], check=False, timeout=120)

    def click_at(self, x, y, button=1, repeat=1):
        self.xdotool("mousemove", x, y, "click", "--repeat", repeat, button)

    def click_in(self, rect, button=1):
        x, y, w, h = rect
        self.click_at(x + self.rng.randrange(max(w, 1)), y + self.rng.randrange(max(h, 1)), button)

    def click_control(self, name, button=1):
        ox, oy = self.origin()
        x, y, w, h = self.controls[name]
        self.click_at(ox + x + w // 2, oy + y + h // 2, button)

    KEYS = ["Tab", "shift+Tab", "Left", "Right", "Up", "Down", "shift+Left", "shift+Right", "shift+Up",
            "shift+Down", "ctrl+Left", "ctrl+Right", "Home", "End", "ctrl+Home", "ctrl+End", "shift+End",
            "ctrl+shift+End", "Page_Up", "Page_Down", "shift+Page_Down", "Delete", "BackSpace",
            "ctrl+BackSpace", "ctrl+Delete", "Return", "KP_Enter", "Escape", "space", "ctrl+a", "ctrl+c",
            "ctrl+v", "ctrl+x", "ctrl+z", "ctrl+y", "ctrl+shift+z", "shift+Insert", "ctrl+Insert",
            "shift+Delete", "Insert", "Menu", "shift+F10", "F1", "alt+f", "alt+n", "a", "1"]

    def keys(self):
        chosen = [self.rng.choice(self.KEYS) for _ in range(self.rng.randint(1, 6))]
        self.log("keys " + " ".join(chosen))
        self.xdotool("key", "--delay", 15, *chosen)

    def type_text(self, text):
        """Types ASCII as keys; the rest goes through the clipboard, since keys
        for characters the keyboard lacks do not reach Qt under Xvfb."""
        for run in re.findall(r"[ -~]+|[^ -~]+", text):
            if run.isascii():
                self.xdotool("type", "--delay", 5, run)
            else:
                self.set_selection("clipboard", "UTF8_STRING", run.encode("utf-8"))
                self.xdotool("key", "ctrl+v")

    def set_selection(self, selection, target, content):
        path = os.path.join(self.clip_dir, "content")
        with open(path, "wb") as f:
            f.write(content)
        subprocess.run(["xclip", "-selection", selection, "-t", target, "-i", path], check=False, timeout=30,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def typing(self):
        text = self.rng.choice(["hello", "a b  c", "中文字符", "墨梭，｛测试｝", "ÄÖü€", "😀", "{1,2,255}",
                                "{-1,256,0}", "x" * 40, "行一 行二", "\u3000全角"])
        self.log(f"types {text!r}")
        self.type_text(text)

    def clipboard(self):
        """Puts something on the clipboard or the primary selection, and
        mostly pastes it."""
        rng = self.rng
        kinds = {
            "utf-8 text": ("UTF8_STRING", lambda: gbk_text(rng, rng.randrange(1, 3000)).encode("utf-8")),
            "chinese": ("UTF8_STRING", lambda: "中文剪贴板，｛全角｝\r\n第二行".encode("utf-8")),
            "large text": ("UTF8_STRING", lambda: gbk_text(rng, rng.randrange(1, 6) << 20).encode("utf-8")),
            "long line": ("UTF8_STRING", lambda: b"y" * (rng.randrange(1, 4) << 20)),
            "unmappable": ("UTF8_STRING", lambda: "😀 ∀ ü ♥ \U0002A6A5".encode("utf-8")),
            "invalid utf-8": ("UTF8_STRING", lambda: b"\xff\xfe\xc3(\xe4\xb8 ok"),
            "zero bytes": ("UTF8_STRING", lambda: b"before\0after\0"),
            "byte list": ("UTF8_STRING", lambda: ("{" + ",".join(str(rng.randrange(-300, 300))
                                                                 for _ in range(rng.randrange(1, 5000))) + "}").encode()),
            "latin-1": ("STRING", lambda: bytes(range(32, 256))),
            "empty": ("UTF8_STRING", lambda: b""),
            "html": ("text/html", lambda: "<html><body><b>粗体</b> <i>text</i><br>行</body></html>".encode("utf-8")),
            "image": ("image/png", lambda: png(rng.randrange(1, 200), rng.randrange(1, 200), rng.random())),
            "file list": ("text/uri-list", lambda: "\r\n".join("file://" + p for p in rng.sample(self.files, 3)).encode()),
        }
        kind = rng.choice(sorted(kinds))
        target, make = kinds[kind]
        content = make()
        selection = "primary" if rng.random() < 0.2 else "clipboard"
        self.set_selection(selection, target, content)
        self.log(f"{selection}: {kind} ({target}, {len(content)} bytes)")
        if rng.random() < 0.8:
            self.click_control(rng.choice(["编辑框1", "编辑框2", "编辑框3"]))
            if selection == "primary":
                self.click_control(rng.choice(["编辑框1", "编辑框2", "编辑框3"]), button=2)
            else:
                self.xdotool("key", rng.choice(["ctrl+v", "shift+Insert"]))
            self.log("pasted")

    SYLLABLES = ["zhongwen", "nihao", "shuru", "pinyin", "ceshi", "wenben", "mosuo", "zi", "a", "lve"]  # v: ü

    def input_method_state(self):
        """fcitx5's word on the window with the focus: 2 on, 1 off, 0 none it
        serves. Asked apart from the run's choices, which it must not shift."""
        out = subprocess.run(["fcitx5-remote"], capture_output=True, timeout=30, check=False)
        return out.stdout.decode().strip() or "?"

    @staticmethod
    def of_fcitx5(window):
        return (window.get_wm_class() or ("",))[0] == "fcitx"

    def candidate_list(self):
        """Where fcitx5's candidate list is on the screen, if it shows."""
        for w in self.root.query_tree().children:
            try:
                if w.get_attributes().map_state == X.IsViewable and self.of_fcitx5(w):
                    g = w.get_geometry()
                    if g.width > 4 and g.height > 4:
                        return g.x, g.y, g.width, g.height
            except Xlib.error.XError:
                pass
        return None

    def candidates_shown(self):
        return self.candidate_list() is not None

    def pinyin(self):
        """Pinyin through fcitx5 into a field, or wherever the focus is: on
        with Ctrl+Space when it is off, a few syllables, some BackSpace in the
        middle at times, then Space (the first candidate), a digit (a
        candidate), Escape (cancelled), BackSpace over it all or nothing
        (the pre-edit left open for what comes next) or a click in the
        candidate list; off again at times. Every choice is drawn before
        fcitx5 is asked anything."""
        rng = self.rng
        field = rng.choice(["编辑框1", "编辑框2", "编辑框3", None])
        syllables = [rng.choice(self.SYLLABLES) for _ in range(rng.randint(1, 3))]
        back_after = rng.randrange(len(syllables)) if rng.random() < 0.3 else None
        backs = rng.randint(1, 4)
        ending = rng.choices(["space", "digit", "Escape", "BackSpace", "open", "click"], [5, 3, 2, 1, 2, 1])[0]
        digit = rng.randint(1, 5)
        across = rng.random()  # where in the candidate list a click goes
        switch_off = rng.random() < 0.3
        if field:
            self.click_control(field)
        before = on = self.input_method_state()
        if before != "2":
            self.xdotool("key", "ctrl+space")
            # the key reaches fcitx5 by way of the program; it stays off
            # where nothing takes text (a notice, an open list)
            for _ in range(20):
                if (on := self.input_method_state()) == "2":
                    break
                time.sleep(0.05)
        typed = []
        for i, syllable in enumerate(syllables):
            self.xdotool("type", "--delay", 20, syllable)
            typed.append(syllable)
            if i == back_after:
                self.xdotool("key", "--delay", 20, *["BackSpace"] * backs)
                typed.append(f"BackSpace×{backs}")
        shown = self.candidates_shown()
        end = {"space": ["space"], "digit": [str(digit)], "Escape": ["Escape"],
               "BackSpace": ["BackSpace"] * (sum(map(len, syllables)) + 1), "open": [], "click": []}[ending]
        if end:
            self.xdotool("key", "--delay", 20, *end)
        if ending == "click" and (where := self.candidate_list()):
            x, y, w, h = where
            self.click_at(x + int(across * w), y + h // 2)
        after = ending
        if ending in ("space", "digit", "click") and shown:
            for _ in range(40):  # the list goes once the candidate is committed
                if not self.candidates_shown():
                    after += " (committed)"
                    break
                time.sleep(0.05)
            else:
                after += " (candidates still shown)"
        if switch_off and self.input_method_state() == "2":
            self.xdotool("key", "ctrl+space")
            after += ", off again"
        self.log(f"pinyin into {field or 'the focus'}: fcitx5 {before}→{on}, {' '.join(typed)}, "
                 f"candidates {'shown' if shown else 'not shown'}, {after}; fcitx5 {self.input_method_state()}")

    def menu(self):
        title = self.rng.choice(sorted(MENU_TITLES))
        ox, oy = self.origin()
        self.click_at(ox + MENU_TITLES[title], oy + 11)
        keys = ["Down"] * self.rng.randint(0, 9) + [self.rng.choice(["Return", "Return", "Escape", "Right"])]
        self.log(f"menu {title}: {' '.join(keys)}")
        self.xdotool("key", "--delay", 30, *keys)

    def load(self):
        """Opens the dialog from the menu and works it as a user would."""
        rng = self.rng
        self.close_what_is_open()  # a notice that is up keeps the menu shut
        ox, oy = self.origin()
        self.click_at(ox + MENU_TITLES["文件"], oy + 11)
        item = rng.choice([1, 2])
        self.xdotool("key", "--delay", 50, *(["Down"] * item), "Return")
        for _ in range(50):
            dialog = self.active()
            if dialog and self.title(dialog) == "打开":
                break
            time.sleep(0.1)
        else:
            self.log(f"load into text {item}: no dialog came")
            return
        x, y, w, h = self.rect(dialog)
        steps = []
        if rng.random() < 0.4:  # the encoding box, the dialog's last row
            self.click_at(x + w // 2, y + h - 22)
            downs = rng.randint(0, 3)
            self.xdotool("key", "--delay", 30, *(["Down"] * downs), "Return")
            steps.append(f"encoding +{downs}")
        for _ in range(rng.randint(1, 3)):
            path = rng.choice(self.files + self.folders + ["", "~", "..", "*.txt", "/nonexistent/x", "a" * 3000])
            self.xdotool("key", "alt+n", "ctrl+a")
            self.type_text(path)
            time.sleep(rng.random())  # the completer lists what was typed
            key = rng.choice(["Return", "Return", "Return", "Tab", "Down", "Escape"])
            self.xdotool("key", key)
            steps.append(f"{path[:60]!r} {key}")
            time.sleep(0.3)
            active = self.active()
            if key == "Escape" or not active or self.title(active) != "打开":
                break
        self.log(f"load into text {item}: " + ", ".join(steps))

    def drag(self):
        ox, oy = self.origin()
        x0, y0, w, h = self.controls[self.rng.choice(["编辑框1", "编辑框2", "编辑框3"])]
        x1, y1 = ox + self.rng.randrange(556), oy + self.rng.randrange(829)
        start = ox + x0 + self.rng.randrange(w), oy + y0 + self.rng.randrange(h)
        self.log(f"drags from {start} to {(x1, y1)}")
        self.xdotool("mousemove", *start, "mousedown", 1, "mousemove", start[0] + 5, start[1] + 5,
                     "sleep", 0.2, "mousemove", x1, y1, "sleep", 0.2, "mouseup", 1)

    def click_anywhere(self):
        """A click in the active window (the main window, a notice or the
        dialog) or in an open popup."""
        button = self.rng.choice([1, 1, 1, 1, 1, 3, 3, 2, 4, 5])
        popups = self.popups()
        if popups and self.rng.random() < 0.6:
            where = self.rng.choice(popups)
            self.log(f"clicks {button} in a popup at {where}")
            self.click_in(where, button)
            return
        active = self.active()
        window = active if active and self.rng.random() < 0.7 else self.window
        where = self.rect(window)
        self.log(f"clicks {button} in {self.title(window) or 'a window'!r}")
        self.click_in(where, button)

    def press_control(self):
        name = self.rng.choice(sorted(self.buttons | {"编辑框1", "编辑框2", "编辑框3", "选择框1是否区分大小写",
                                                       "组合框1", "组合框5", "透明标签1", "透明标签4"}))
        self.log(f"clicks {name}")
        self.click_control(name)

    # The run

    def close_what_is_open(self):
        """Escape until the main window is active with no menu or list open;
        Escape closes a notice, the dialog and a popup alike."""
        for _ in range(5):
            active = self.active()
            if not self.popups() and active is not None and self.title(active) == TITLE:
                return
            self.xdotool("key", "Escape")
            time.sleep(0.2)

    def empty_fields(self):
        """Closes what is open and empties the three fields through 全部."""
        self.close_what_is_open()
        self.click_control("按钮14删除全部")
        time.sleep(0.5)
        self.xdotool("key", "Return")  # OK to the question
        self.wait_answer()

    def checkpoint(self):
        self.empty_fields()
        time.sleep(1)
        self.wait_answer()
        if self.process.poll() is None:
            rss = self.rss_mib()
            self.cleared_rss[-1].append((round(time.monotonic() - self.log.start), rss))
            self.log(f"fields emptied: {rss} MiB resident")

    def run(self):
        actions = [(self.click_anywhere, 20), (self.press_control, 12), (self.keys, 22), (self.typing, 7),
                   (self.clipboard, 10), (self.menu, 8), (self.load, 8), (self.drag, 4), (self.pinyin, 9)]
        functions, weights = zip(*actions)
        self.start()
        count, next_checkpoint = 0, time.monotonic() + 60
        while time.monotonic() < self.deadline:
            action = self.rng.choices(functions, weights)[0]
            action()
            count += 1
            if not self.check_running():
                continue
            if count % 5 == 0:
                self.wait_answer()
                if self.peak_rss > 3000:  # the texts grew large: start again from empty ones
                    self.empty_fields()
            if time.monotonic() > next_checkpoint:
                self.checkpoint()
                next_checkpoint = time.monotonic() + 60
            self.check_running()
        self.checkpoint()
        self.finish()
        return count

    def finish(self):
        """Closes the window as its close box does; the program must end with
        status 0 and no report (the leak check runs at the end)."""
        self.xdotool("key", "Escape", "Escape", "Escape")
        window = self.window
        event = protocol.event.ClientMessage(window=window, client_type=self.atom("WM_PROTOCOLS"),
                                             data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.display.flush()
        try:
            status = self.process.wait(timeout=120)
        except subprocess.TimeoutExpired:
            fail("the close box did not end the program")
        if (report := self.report()) is not None:
            fail(f"a sanitizer report:\n{report}")
        if status != 0:
            fail(f"closing ended the program with status {status}")


def main():
    program, source_dir, log_dir, files_dir, seconds, run = sys.argv[1:7]
    session = Session(program, source_dir, log_dir, files_dir, float(seconds), int(run))
    growth_allowed = 384  # MiB: the undo histories, 128 MiB a field at most
    try:
        count = session.run()
        # The sanitizer's allocator keeps what the largest text freed, so the
        # samples climb to a plateau once one has passed: growth that goes on
        # through the second half of the run is what counts.
        for series in session.cleared_rss:
            samples = [r for _, r in series]
            if samples and samples[-1] == max(samples) and samples[-1] > samples[len(samples) // 2] + growth_allowed:
                fail(f"memory grew with the fields empty (s, MiB): {series}")
    except (SystemExit, Exception) as e:  # the driver's own faults are said too
        subprocess.run(["import", "-window", "root", os.path.join(log_dir, "screen.png")], check=False)
        if session.process and session.process.poll() is None:
            session.process.kill()
        print("\n".join(["last actions:"] + session.log.recent), file=sys.stderr)
        print(e if isinstance(e, SystemExit) else traceback.format_exc(), file=sys.stderr)
        return 1
    print(f"{count} actions, {session.starts} starts of the program, longest answer to a ping "
          f"{session.longest_answer:.1f} s, peak {session.peak_rss} MiB resident")
    print("resident with the fields empty (s, MiB), each start of the program:", *session.cleared_rss, sep="\n  ")
    return 0


if __name__ == "__main__":
    sys.exit(main())
