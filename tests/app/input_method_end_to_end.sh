#!/usr/bin/env bash
# The real program under Xvfb and openbox with real input methods, fcitx5
# with pinyin on a private D-Bus session and then ibus with libpinyin, each
# through its Qt module: "zhongwen" and Space give 中文 in each field (empty,
# at the end of a text, over a selection), the pre-edit is drawn in the field
# at the caret, and with fcitx5 中文 goes to the end of a 100 MB text ①
# loaded through the menu; the fields' bytes are read back as GBK. The program
# runs on and ends with status 0 when its window is closed.
# Usage: input_method_end_to_end.sh PATH_TO_MOSUO
set -euo pipefail
program=$(realpath "$1")
title="墨梭-岚杉论坛首发测试版"
here=$(dirname "$(realpath "$0")")

source "$here/xvfb_session.sh" openbox xprop xdotool xclip import dbus-daemon fcitx5 fcitx5-remote ibus ibus-daemon \
  /usr/bin/python3
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "SKIPPED: python3-xlib is missing; ./dev.sh test installs it"; exit 77; }

start_xvfb 1280x1024x24
start_dbus
start_openbox
start_fcitx5
start_ibus

# 100 MiB of GBK lines, ASCII and Chinese, ending in a line of its own with no break.
large="$work/large.txt"
/usr/bin/python3 - "$large" <<'EOF'
import sys
block = "".join(f"第{n}行 line {n} 中文文本，ASCII 与汉字\r\n" for n in range(20000)).encode("gbk")
with open(sys.argv[1], "wb") as f:
    for _ in range((100 << 20) // len(block)):
        f.write(block)
    f.write("末尾tail".encode("gbk"))
EOF

# One pass with each input method, the program started afresh; the large
# text once.
check_with() {  # QT_IM_MODULE LARGE_FILE_OR_-
  local window failures status=0 log=$work/${1/fcitx/fcitx5}.log
  # Qt's ibus module reads where ibus listens from the program's configuration folder
  XDG_CONFIG_HOME=$ibus_config QT_IM_MODULE=$1 LANG=C.UTF-8 start_program "$program"
  window=$(wait_for_window "$title" | awk '/Window id:/ { print $4 }')
  failures=$(mktemp -d -t mosuo-input-method.XXXXXX)
  if ! /usr/bin/python3 "$here/input_method.py" "$1" "$here/../.." "$window" "$program_pid" "$work/program.log" \
    "$work" "$2" "$failures"; then
    echo "the program said: $(cat "$work/program.log")"
    echo "the input method said: $(tail -20 "$log")"
    fail "with $1; screenshots, if any, are in $failures"
  fi
  rmdir "$failures" 2>/dev/null || true

  kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
  /usr/bin/python3 "$here/close_window.py" "$window"
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program_pid" 2>/dev/null && fail "the program still runs after its window was closed"
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "closing ended the program with status $status: $(cat "$work/program.log")"
  echo "$1: closed with status 0"
}
check_with fcitx "$large"
check_with ibus -
echo "PASS"
