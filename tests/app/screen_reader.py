#!/usr/bin/python3
"""A screen reader's questions to the running window through AT-SPI, asked
as Orca asks them (libatspi through GObject introspection): the three fields
found by their names, their counts, a typed text read by character, word and
line, a large text loaded through the menu read at its start, middle and end
and past both ends, and text ①'s count asked every 0.2 s while 重复行 works
on it, with text ③ checked once written. Run by screen_reader_end_to_end.sh,
which starts the display, the buses and the program.

Usage: screen_reader.py SOURCE_DIR WINDOW_ID PROGRAM_PID PROGRAM_LOG SCRATCH_DIR MEGABYTES
"""
import os
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from input_method import Failure, Window, load_source, poll, xdotool  # noqa: E402

FIELDS = [("编辑框1", "文本①(源文本)：", "text ①"), ("编辑框2", "文本②(处理内容)：", "text ②"),
          ("编辑框3", "文本③(处理结果)：", "text ③")]
# A screen reader that has waited this long for an answer has given up on the
# window: a call that takes longer fails as a window that does not answer.
ANSWER_BOUND_MS = 10000
CHAR, WORD, LINE = (Atspi.TextBoundaryType.CHAR, Atspi.TextBoundaryType.WORD_START,
                    Atspi.TextBoundaryType.LINE_START)
BOUNDARY_NAMES = {CHAR: "character", WORD: "word", LINE: "line"}
# libatspi would have GetStringAtOffset asked; screen readers still ask
# GetTextAtOffset and its kin, which Qt answers.
warnings.filterwarnings("ignore", r"Atspi\.Text\.get_text_\w+_offset is deprecated", DeprecationWarning)


def characters(data):
    """The field's characters for GBK bytes: a double-byte character is one,
    CR LF is one line feed, every other byte one."""
    return data.decode("gbk").replace("\r\n", "\n")


class Pieces:
    """A text made of pieces, each repeated: a gigabyte's characters known
    without holding them."""

    def __init__(self, *pieces):  # (text, times) each
        self.pieces = [(text, times) for text, times in pieces if text and times]

    def __len__(self):
        return sum(len(text) * times for text, times in self.pieces)

    def __getitem__(self, part):
        start, stop, _ = part.indices(len(self))
        out, base = [], 0
        for text, times in self.pieces:
            size = len(text) * times
            low, high = max(start, base) - base, min(stop, base + size) - base
            if low < high:
                first = low // len(text)
                run = text * ((high - 1) // len(text) - first + 1)
                out.append(run[low - first * len(text):high - first * len(text)])
            base += size
        return "".join(out)


def write_large(path, megabytes):
    """About `megabytes` MB of GBK lines mixing ASCII and Chinese: copies of a
    block of distinct lines, and a last line of its own with no break. No
    full-width comma or brace: text ①'s normalisation at its focus loss
    leaves it as it is. Returns its characters and those of the text with
    repeated lines emptied."""
    lines = [f"第{n}行 line {n} 中文文本 ASCII 与汉字\r\n" for n in range(20000)]
    block = "".join(lines).encode("gbk")
    tail = "末尾tail".encode("gbk")
    times = max(1, megabytes * 1000 * 1000 // len(block))
    with open(path, "wb") as f:
        for _ in range(times):
            f.write(block)
        f.write(tail)
    text = Pieces((characters(block), times), (characters(tail), 1))
    # every copy after the first repeats the block's lines: each keeps its break
    unique = Pieces((characters(block), 1), ("\n", len(lines) * (times - 1)), (characters(tail), 1))
    return text, unique


def shown(text, limit=60):
    return repr(text if len(text) <= limit else text[:limit // 2] + "…" + text[-limit // 2:])


class Reader:
    """Asks through AT-SPI, timing each answer; an error or no answer within
    the bound fails."""

    def __init__(self):
        self.restart()

    def restart(self):
        """Times from here on."""
        self.slowest, self.calls, self.last = (0.0, ""), 0, 0.0

    def ask(self, what, call, *args):
        start = time.monotonic()
        try:
            value = call(*args)
        except GLib.Error as e:
            raise Failure(f"{what}: the screen reader got an error after "
                          f"{time.monotonic() - start:.2f} s: {e.message}") from None
        took = time.monotonic() - start
        self.calls += 1
        if took > self.slowest[0]:
            self.slowest = (took, what)
        self.last = took
        return value

    def count(self, field, label):
        return self.ask(f"{label}'s character count", field.get_character_count)

    def text(self, field, label, start, end):
        return self.ask(f"{label}'s text from {start} to {end}", field.get_text, start, end)

    def at(self, field, label, offset, boundary, how=None):
        name = BOUNDARY_NAMES[boundary]
        call = how or field.get_text_at_offset
        got = self.ask(f"{label}'s {name} at {offset} ({call.__name__})", call, offset, boundary)
        return got.content, got.start_offset, got.end_offset


def find_application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(i)
        try:
            if application is not None and application.get_process_id() == pid:
                return application
        except GLib.Error:
            pass  # an application that went
    return None


def text_fields(application):
    """Every accessible below the application with a text role, by name."""
    found, seen = {}, []
    stack = [application]
    while stack:
        node = stack.pop()
        role = node.get_role()
        if role in (Atspi.Role.TEXT, Atspi.Role.ENTRY):
            seen.append(f"{node.get_name()!r} ({node.get_role_name()})")
            found.setdefault(node.get_name(), []).append(node)
        stack.extend(node.get_child_at_index(i) for i in range(node.get_child_count()))
    return found, seen


def find_fields(pid):
    application = poll(lambda: find_application(pid), 30, 0.2)
    if not application:
        names = [Atspi.get_desktop(0).get_child_at_index(i).get_name()
                 for i in range(Atspi.get_desktop(0).get_child_count())]
        raise Failure(f"no application with the program's process {pid} on the accessibility bus: "
                      f"it lists {names}")
    print(f"application {application.get_name()!r}, process {pid}")
    found, seen = text_fields(application)
    fields = {}
    for name, label, what in FIELDS:
        nodes = found.get(label, [])
        if len(nodes) != 1:
            raise Failure(f"{len(nodes)} text fields named {label!r}, not one; the text fields: {seen}")
        node = nodes[0]
        interfaces = node.get_interfaces()
        states = node.get_state_set()
        if "Text" not in interfaces or "EditableText" not in interfaces:
            raise Failure(f"{what} ({label}) offers {interfaces}, not Text and EditableText")
        if not states.contains(Atspi.StateType.EDITABLE) or not states.contains(Atspi.StateType.MULTI_LINE):
            raise Failure(f"{what} ({label}) is not editable and multi-line: {states.get_states()}")
        fields[name] = node
        print(f"  {what}: {label!r}, role {node.get_role_name()}")
    return fields


def check_answer(reader, field, label, expected, offset, boundary, how=None):
    """A boundary's answer: a range inside the text holding the offset (as
    the text clamps it), and the characters of that range."""
    count = len(expected)
    text, start, end = reader.at(field, label, offset, boundary, how)
    name = f"{label}'s {BOUNDARY_NAMES[boundary]} at {offset}"
    if not 0 <= start <= end <= count:
        raise Failure(f"{name}: the range {start}..{end} is not inside 0..{count} ({shown(text)})")
    want = expected[start:end]
    if text != want:
        raise Failure(f"{name}: {start}..{end} reads {shown(text)}, where the text holds {shown(want)}")
    return text, start, end


def contains(name, start, end, offset, count):
    place = min(max(offset, 0), count)
    if not start <= place <= end:
        raise Failure(f"{name}: the range {start}..{end} does not hold {place}, where {offset} lies in the text")


def check_empty(reader, fields):
    for name, label, what in FIELDS:
        count = reader.count(fields[name], label)
        if count != 0:
            raise Failure(f"{what} is empty, but its character count is {count}")
    print("  the three fields count 0 characters")


def check_typed(reader, window, fields):
    """"ab", Return, "cd" typed into text ①: five characters, CR LF one."""
    field, label = fields["编辑框1"], "text ①"
    expected = characters(b"ab\r\ncd")
    window.click("编辑框1")
    # keys go where the focus is, which the screen reader hears of too
    if not poll(lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED), 10, 0.1):
        raise Failure(f"text ① has no focus after a click on it: {field.get_state_set().get_states()}")
    xdotool("type", "--delay", 30, "ab")
    xdotool("key", "Return")
    xdotool("type", "--delay", 30, "cd")
    seen = []
    if not poll(lambda: seen.append(reader.count(field, label)) or seen[-1] == len(expected), 10, 0.1):
        raise Failure(f"text ① typed as {expected!r} should count {len(expected)}, "
                      f"but counts {seen[-1]} (counts seen: {sorted(set(seen))})")
    whole = reader.text(field, label, 0, -1)
    if whole != expected:
        raise Failure(f"text ① from 0 to -1 reads {whole!r}, not {expected!r}")
    caret = reader.ask("text ①'s caret", field.get_caret_offset)
    if caret != len(expected):
        raise Failure(f"the caret after typing is at {caret}, not at the end, {len(expected)}")
    for offset, boundary, want in [(1, CHAR, ("b", 1, 2)), (0, WORD, ("ab", 0, 2)), (4, WORD, ("cd", 3, 5)),
                                   (1, LINE, ("ab\n", 0, 3)), (4, LINE, ("cd", 3, 5)),
                                   (5, LINE, ("cd", 3, 5))]:
        got = reader.at(field, label, offset, boundary)
        if got != want:
            raise Failure(f"text ① {expected!r}: the {BOUNDARY_NAMES[boundary]} at {offset} is {got}, not {want}")
    print(f"  text ① typed: counts {len(expected)}, reads {whole!r}, caret {caret}, "
          f"character, word and line answered")


def check_large(reader, window, fields, path, expected, scratch):
    field, label = fields["编辑框1"], "text ①"
    count = len(expected)
    load_source(window, path, scratch)
    reader.restart()
    first = reader.count(field, label)
    first_took = reader.last
    if first != count:
        raise Failure(f"text ① loaded from {os.path.getsize(path)} bytes should count {count}, "
                      f"but its first count is {first}")
    start = reader.text(field, label, 0, 100)
    if start != expected[:100]:
        raise Failure(f"text ①'s first 100 characters read {start!r}, not {expected[:100]!r}")
    for start_at, end_at in [(count - 100, count), (count - 100, -1)]:
        end = reader.text(field, label, start_at, end_at)
        if end != expected[count - 100:]:
            raise Failure(f"text ① from {start_at} to {end_at} reads {end!r}, not {expected[count - 100:]!r}")
    whole = reader.text(field, label, 0, -1)
    if not whole or whole != expected[:len(whole)]:
        raise Failure(f"text ① from 0 to -1 reads {len(whole)} characters, {shown(whole)}, "
                      f"which are not the text's start {shown(expected[:len(whole)])}")
    middle = count // 2
    line = check_answer(reader, field, label, expected, middle, LINE)
    contains(f"text ①'s line at {middle}", line[1], line[2], middle, count)
    if line[1] == line[2]:
        raise Failure(f"text ①'s line at {middle} is empty: {line}")
    before = check_answer(reader, field, label, expected, middle, LINE, field.get_text_before_offset)
    after = check_answer(reader, field, label, expected, middle, LINE, field.get_text_after_offset)
    if before[2] != line[1] or after[1] != line[2]:
        raise Failure(f"text ①'s lines before, at and after {middle} do not meet: "
                      f"{before[1:]}, {line[1:]}, {after[1:]}")
    word = check_answer(reader, field, label, expected, middle, WORD)
    contains(f"text ①'s word at {middle}", word[1], word[2], middle, count)
    # Past either end: answers inside the text, at the place the offset is clamped to.
    for offset in (-1, -100, count, count + 1, count + 1000, 2 ** 31 - 1, -2 ** 31):
        for boundary in (CHAR, WORD, LINE):
            text, s, e = check_answer(reader, field, label, expected, offset, boundary)
            contains(f"text ①'s {BOUNDARY_NAMES[boundary]} at {offset}", s, e, offset, count)
    for start_at, end_at in [(-10, 5), (-20, -10), (count - 5, count + 100), (count + 10, count + 20),
                             (count - 5, 2 ** 31 - 1)]:
        got = reader.text(field, label, start_at, end_at)
        want = expected[max(start_at, 0):max(min(end_at, count), 0)]
        if got != want:
            raise Failure(f"text ① from {start_at} to {end_at} reads {shown(got)}, not {shown(want)}")
    caret = reader.ask("text ①'s caret", field.get_caret_offset)
    if not 0 <= caret <= count:
        raise Failure(f"text ①'s caret is at {caret}, outside 0..{count}")
    print(f"  text ① counts {count} characters and reads right at its start, middle and end and past both ends")
    print(f"  first count after the load: {first_took * 1000:.1f} ms; slowest of {reader.calls} calls: "
          f"{reader.slowest[0] * 1000:.1f} ms ({reader.slowest[1]}); whole text: {len(whole)} characters")


def check_repeated_lines(reader, window, fields, expected, unique):
    """Text ①'s count asked every 0.2 s while 重复行 works on it; text ③
    once it is written."""
    source, result = fields["编辑框1"], fields["编辑框3"]
    count = len(expected)
    buttons = [name for name in window.controls if "重复行" in name]
    if len(buttons) != 1:
        raise Failure(f"the window table names {buttons} for 重复行, not one button")
    reader.restart()
    answers = []  # (seconds since the click, ①'s count, how long it took)
    bound = max(120.0, count / 4e6)  # seconds; a gigabyte takes seconds
    window.click(buttons[0])
    clicked = time.monotonic()
    while True:
        asked = time.monotonic()
        try:
            now = reader.count(source, "text ①")
        except Failure as e:
            raise Failure(f"{e}; ①'s counts before, as (seconds, count, answer's time): {answers[-10:]}") from None
        answers.append((round(asked - clicked, 2), now, round(reader.last, 3)))
        if now != count:
            raise Failure(f"text ① counts {now} {asked - clicked:.2f} s after the click on 重复行, "
                          f"not {count}; counts before: {answers[-10:]}")
        filled = reader.count(result, "text ③")
        if filled:
            break
        if time.monotonic() - clicked > bound:
            raise Failure(f"text ③ is still empty {bound:.0f} s after the click on 重复行 "
                          f"(threads {window.threads()}); ①'s last counts: {answers[-10:]}")
        window.check_running()
        time.sleep(max(0.0, 0.2 - (time.monotonic() - asked)))
    took = time.monotonic() - clicked
    slowest = max(answers, key=lambda a: a[2])
    print(f"  重复行 wrote text ③ {took:.1f} s after the click; text ① answered {count} all {len(answers)} times, "
          f"the slowest answer in {slowest[2] * 1000:.1f} ms ({slowest[0]} s after the click); "
          f"slowest call meanwhile {reader.slowest[0] * 1000:.1f} ms ({reader.slowest[1]})")
    if filled != len(unique):
        raise Failure(f"text ③ with the repeated lines emptied should count {len(unique)}, but counts {filled}")
    for start_at, end_at in [(0, 100), (len(unique) - 100, len(unique))]:
        got = reader.text(result, "text ③", start_at, end_at)
        if got != unique[start_at:end_at]:
            raise Failure(f"text ③ from {start_at} to {end_at} reads {shown(got)}, not {shown(unique[start_at:end_at])}")
    middle = len(unique) // 2
    check_answer(reader, result, "text ③", unique, middle, LINE)
    if reader.text(source, "text ①", 0, 100) != expected[:100] or reader.count(source, "text ①") != count:
        raise Failure("text ① changed under 重复行")
    print(f"  text ③ counts {filled}: the first copy of the lines, the others emptied, reads right at both ends")


def main():
    source_dir, window_id, pid, program_log, scratch, megabytes = sys.argv[1:7]
    Atspi.set_timeout(ANSWER_BOUND_MS, -1)
    window = Window(source_dir, int(window_id, 0), int(pid), program_log, "")
    reader = Reader()
    try:
        if not window.ping(30):
            raise Failure("the window does not answer")
        print("the fields, empty")
        fields = find_fields(int(pid))
        check_empty(reader, fields)
        print("a text typed into text ①")
        check_typed(reader, window, fields)
        path = os.path.join(scratch, "large.txt")
        expected, unique = write_large(path, int(megabytes))
        print(f"a {os.path.getsize(path) / 1e6:.0f} MB text loaded into text ①")
        check_large(reader, window, fields, path, expected, scratch)
        print("重复行 on it")
        check_repeated_lines(reader, window, fields, expected, unique)
        window.check_running()
        if not window.ping(10):
            raise Failure("the window does not answer at the end")
    except (Failure, OSError, subprocess.CalledProcessError, subprocess.TimeoutExpired) as e:
        print(f"FAIL: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
