#!/usr/bin/env bash
# The real program under Xvfb and openbox, its address space limited with
# prlimit while it runs: with a 64 MB text ① loaded, a word in text ② and text
# ③ empty, 字节集 needs four times text ① and cannot have it, so the notice
# 内存不足 comes, every field keeps its text and the program runs on; with the
# limit lifted the same button writes the byte list into text ③, and closing
# the window ends the program with status 0.
# Usage: memory_end_to_end.sh PATH_TO_MOSUO
set -euo pipefail
program=$(realpath "$1")
title="墨梭-岚杉论坛首发测试版"
here=$(dirname "$(realpath "$0")")

source "$here/xvfb_session.sh" openbox xprop xdotool xclip import prlimit /usr/bin/python3
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "SKIPPED: python3-xlib is missing; ./dev.sh test installs it"; exit 77; }

start_xvfb 1280x1024x24
start_openbox

# 64 MiB of GBK lines, ASCII and Chinese, with a beginning and an end found
# nowhere else and no line break after the end. No full-width brace or comma:
# leaving text ① normalises those.
large="$work/large.txt"
head="甲乙HEAD丙丁"
tail="戊己TAIL庚辛"
/usr/bin/python3 - "$large" "$head" "$tail" <<'EOF'
import sys
path, head, tail = sys.argv[1:4]
block = "".join(f"第{n}行 line {n} 中文文本。ASCII 与汉字 mixed\r\n" for n in range(20000)).encode("gbk")
with open(path, "wb") as f:
    f.write(head.encode("gbk") + b"\r\n")
    for _ in range((64 << 20) // len(block)):
        f.write(block)
    f.write(tail.encode("gbk"))
EOF

LANG=C.UTF-8 start_program "$program"
window=$(wait_for_window "$title" | awk '/Window id:/ { print $4 }')
failures=$(mktemp -d -t mosuo-memory.XXXXXX)
if ! /usr/bin/python3 "$here/memory_refusal.py" "$here/../.." "$window" "$program_pid" "$work/program.log" \
  "$work" "$large" "$head" "$tail" "$failures"; then
  fail "screenshots, if any, are in $failures; the program said: $(cat "$work/program.log")"
fi
rmdir "$failures" 2>/dev/null || true

kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
/usr/bin/python3 "$here/close_window.py" "$window"
for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program still runs 30 s after its window was closed"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "closing ended the program with status $status: $(cat "$work/program.log")"
echo "closed with status 0"
echo "PASS"
