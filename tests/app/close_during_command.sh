#!/usr/bin/env bash
# The real program under Xvfb and openbox, closed by Alt+F4 while its work
# computes on a large text loaded through the open-file dialog: the window
# goes and the program ends at once, status 0, and says nothing on standard
# error (a sanitizer's report would be there).
# Usage: close_during_command.sh PATH_TO_MOSUO
set -euo pipefail
program=$(realpath "$1")
title="墨梭-岚杉论坛首发测试版"
here=$(dirname "$(realpath "$0")")

source "$here/xvfb_session.sh" openbox xprop xdotool
start_xvfb 1280x1024x24
start_openbox

# Ten million distinct lines (89 MB): removing repeated lines takes its time.
seq -s $'\r\n' 1 10000000 >"$work/lines.txt"
size_kb=$(($(stat -c %s "$work/lines.txt") / 1024))

LANG=C.UTF-8 start_program "$program"
info=$(wait_for_window "$title")
window=$(awk '/Window id:/ { print $4 }' <<<"$info")
menu_bar=$(($(awk -F: '/Height/ { gsub(/ /, "", $2); print $2 }' <<<"$info") - 806))

working() { grep -qx mosuo-work "/proc/$program_pid"/task/*/comm 2>/dev/null; }
resident_kb() { awk '/VmRSS/ { print $2 }' "/proc/$program_pid/status"; }

# The first of the program's windows whose name matches, once it is there.
window_named() {  # NAME_PATTERN
  local id
  for _ in $(seq 100); do
    id=$(xwininfo -root -tree | awk -v name="$1" '$0 ~ "\"" name "\": \\(\"mosuo\"" && !found { print $1; found = 1 }')
    [ -n "$id" ] && echo "$id" && return 0
    sleep 0.1
  done
  return 1
}

# "文件", "载入文本1", the file's path typed into the dialog's file-name box.
xdotool windowactivate --sync "$window" mousemove --window "$window" 20 10 click 1
window_named mosuo >/dev/null || fail "the menu did not open"  # Qt names its popup so
xdotool key Down Return
dialog=$(window_named "(打开|Open)") || fail "the open-file dialog did not open"
xdotool windowactivate --sync "$dialog" type --delay 5 "$work/lines.txt"
xdotool key Return
# Loaded once the text is in memory and its worker has ended.
for _ in $(seq 600); do
  [ "$(resident_kb)" -gt "$size_kb" ] && ! working && break
  sleep 0.1
done
[ "$(resident_kb)" -gt "$size_kb" ] || fail "the file was not loaded: $(cat "$work/program.log")"

# "重复行", in the group "删除" of the group "操作"; then Alt+F4 while it works.
xdotool mousemove --window "$window" $((344 + 6 + 104 + 40)) $((menu_bar + 16 + 190 + 96 + 16)) click 1
for _ in $(seq 300); do working && break; sleep 0.01; done
working || fail "no work began"
xdotool key alt+F4
closed_at=$(date +%s%N)
for _ in $(seq 1000); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.01; done
ended_in_ms=$((($(date +%s%N) - closed_at) / 1000000))
kill -0 "$program_pid" 2>/dev/null && fail "Alt+F4 during the work did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "closing during the work ended the program with status $status: $(cat "$work/program.log")"
if grep -v '^QStandardPaths:' "$work/program.log" | grep -q .; then
  fail "the program said: $(cat "$work/program.log")"
fi
echo "Alt+F4 during the work: ended in about ${ended_in_ms} ms, status 0"
echo "PASS"
