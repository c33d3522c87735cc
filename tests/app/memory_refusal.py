#!/usr/bin/python3
"""Memory refused to a command on the real program, under a real limit on its
address space: with a large text ① loaded and a word in text ②, the byte list
of text ① (four times its size) cannot fit under the limit set with prlimit,
so 字节集 brings a notice titled 信息： and leaves every field as it was; with
the limit raised again the same button works. Run by memory_end_to_end.sh,
which starts the display, openbox and the program, and closes it afterwards.
(Qt's message box gives its text to Ctrl+C on Windows only, so the notice is
known here by its title.)

Usage: memory_refusal.py SOURCE_DIR WINDOW_ID PROGRAM_PID PROGRAM_LOG SCRATCH_DIR LARGE_FILE HEAD TAIL FAILURE_DIR

HEAD and TAIL are how the large file begins and ends; screenshots of a
failure go into FAILURE_DIR.
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from input_method import (BYTE_LIST_BUTTON, Failure, Window, byte_list, claim_clipboard,  # noqa: E402
                          clipboard, field_bytes, load_source, poll, run, xdotool)

NOTICE_TITLE = "信息："
WORD = "keepsake"  # typed into text ②
HEADROOM = 128 << 20  # above the address space in use: room to work, none for the byte list


def idle(window, bound=120):
    """Waits until no work runs and the window answers."""
    if not poll(lambda: window.check_running() or ("mosuo-work" not in window.threads() and window.ping(5)),
                bound, 0.2):
        raise Failure(f"the window is still busy after {bound} s: threads {window.threads()}")


def address_space(pid):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith("VmSize:"):
            return int(line.split()[1]) * 1024
    raise Failure(f"/proc/{pid}/status names no VmSize")


def soft_limit(pid):
    return run("prlimit", f"--pid={pid}", "--as", "--raw", "--noheadings", "--output=SOFT").stdout.decode().strip()


def set_soft_limit(pid, soft):
    """The soft limit only: a hard limit once lowered could not be raised
    again without privileges."""
    out = run("prlimit", f"--pid={pid}", f"--as={soft}:")
    if out.returncode != 0:
        raise Failure(f"prlimit --as={soft}: refused: {out.stderr.decode(errors='replace')}")
    print(f"  the address space limit is {soft_limit(pid)} (in use: {address_space(pid) >> 20} MiB)")


def notice_window():
    """The notice's window id, or None while there is none."""
    out = run("xwininfo", "-name", NOTICE_TITLE)
    if out.returncode != 0:
        return None
    for line in out.stdout.decode().splitlines():
        if "Window id:" in line:
            return line.split()[3]
    return None


def read_selection(window, field, keys, bound=60):
    """A field's selected bytes under the private type after clicking into
    it and the keys: given again while the window is busy and refuses them.
    The stand-in (which xclip gives for any type asked) means no copy came."""
    end = time.monotonic() + bound
    while True:
        idle(window)
        window.click(field)
        claim_clipboard(window.scratch)
        window.keys(*keys, "ctrl+c")
        ours = poll(lambda: (got := clipboard("application/x-mosuo-gbk")) != b"stand-in" and got, 5)
        if ours:
            return ours
        if time.monotonic() > end:
            raise Failure(f"nothing was copied from {field} by {keys[0]} and ctrl+c; "
                          f"the clipboard offers {clipboard('TARGETS')!r}")


def field_begins(window, field, count):
    return read_selection(window, field, ["ctrl+Home"] + ["shift+Right"] * count)


def field_ends(window, field, count):
    return read_selection(window, field, ["ctrl+End"] + ["shift+Left"] * count)


def field_is_empty(window, field):
    """A copy of the whole of an empty field copies nothing: the stand-in
    stays on the clipboard, where a copy would have taken it over. The ping
    answered after the keys shows that the window has taken them."""
    idle(window)
    window.click(field)
    claim_clipboard(window.scratch)
    window.keys("ctrl+a", "ctrl+c")
    if not window.ping(30):
        raise Failure("the window does not answer after ctrl+a ctrl+c")
    time.sleep(0.5)
    return clipboard("UTF8_STRING") == b"stand-in"


def check_fields(window, head, tail, where):
    if not field_is_empty(window, "编辑框3"):
        got = read_selection(window, "编辑框3", ["ctrl+Home"] + ["shift+Right"] * 24)
        raise Failure(f"{where}: text ③ should be empty, but begins {got!r}")
    print(f"  {where}: text ③ is empty")
    ours, utf8 = field_bytes(window, "编辑框2", window.scratch)
    if ours != WORD.encode("gbk") or utf8 != WORD.encode():
        raise Failure(f"{where}: text ② should hold {WORD!r}, but holds {ours!r} ({utf8!r})")
    print(f"  {where}: text ② holds {WORD!r}")
    got = field_begins(window, "编辑框1", len(head))
    if got != head.encode("gbk"):
        raise Failure(f"{where}: text ① should begin {head!r} ({head.encode('gbk')!r}), but begins {got!r}")
    got = field_ends(window, "编辑框1", len(tail))
    if got != tail.encode("gbk"):
        raise Failure(f"{where}: text ① should end {tail!r} ({tail.encode('gbk')!r}), but ends {got!r}")
    print(f"  {where}: text ① begins {head!r} and ends {tail!r}")


def refused(window, head, tail):
    pid = window.pid
    set_soft_limit(pid, address_space(pid) + HEADROOM)
    window.click(BYTE_LIST_BUTTON)
    # the notice follows the work's end at once; work that ended some
    # seconds ago without one was not refused
    start, ended = time.monotonic(), None
    while not (notice := notice_window()):
        window.check_running()
        if ended is None and window.ping(5) and "mosuo-work" not in window.threads():
            ended = time.monotonic()
        if (ended is not None and time.monotonic() - ended > 5) or time.monotonic() - start > 120:
            got = read_selection(window, "编辑框3", ["ctrl+Home"] + ["shift+Right"] * 24, 10)
            raise Failure(f"no notice titled {NOTICE_TITLE} came after 字节集 under the limit; "
                          f"text ③ begins {got!r} (screen: {window.save('no-notice.png')})")
        time.sleep(0.2)
    window.check_running()
    print(f"  字节集: a notice {NOTICE_TITLE} came; the program runs on")
    xdotool("windowactivate", "--sync", notice)
    window.keys("Return")
    if not poll(lambda: notice_window() is None, 10):
        raise Failure("the notice stays after Return")
    window.check_running()
    check_fields(window, head, tail, "after the refusal")


def works_again(window, head, before):
    set_soft_limit(window.pid, before)
    window.click(BYTE_LIST_BUTTON)
    want = byte_list(head.encode("gbk"))[:-1].encode()  # its opening, with no closing brace
    start, got = time.monotonic(), b""
    while time.monotonic() - start < 180:
        window.check_running()
        if notice_window():
            raise Failure(f"a notice {NOTICE_TITLE} came with the limit lifted "
                          f"(screen: {window.save('notice-unlimited.png')})")
        got = field_begins(window, "编辑框3", len(want))
        if got == want:
            print(f"  字节集 with the limit lifted: text ③ begins {got.decode()!r} "
                  f"after {time.monotonic() - start:.1f} s")
            return
        time.sleep(1)
    raise Failure(f"with the limit lifted text ③ should begin {want!r}, but begins {got!r}")


def main():
    source_dir, window_id, pid, program_log, scratch, large, head, tail, failure_dir = sys.argv[1:10]
    window = Window(source_dir, int(window_id, 0), int(pid), program_log, failure_dir)
    window.scratch = scratch
    try:
        if not window.ping(30):
            raise Failure("the window does not answer")
        load_source(window, large, scratch)
        idle(window)
        # leaving text ① normalises it in the background; the word waits for that
        window.click("编辑框2")
        idle(window)
        window.keys("ctrl+a", "Delete")
        xdotool("type", "--delay", 30, WORD)
        check_fields(window, head, tail, "before 字节集")
        # away from text ①, so that no normalising of it runs under the limit
        window.click("编辑框2")
        idle(window)
        before = soft_limit(window.pid)  # unlimited, as a rule
        refused(window, head, tail)
        works_again(window, head, before)
        window.check_running()
    except (Failure, subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
