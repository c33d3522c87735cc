#!/usr/bin/env bash
# Starts the real program under Xvfb with the xcb platform, from another
# folder, and checks its window: title, client size, centred position, its
# own folder as current directory, Escape ignored, exit status 0 on close.
# Usage: end_to_end.sh PATH_TO_MOSUO
set -euo pipefail
program=$(realpath "$1")
title="墨梭-岚杉论坛首发测试版"
here=$(dirname "$(realpath "$0")")

source "$here/xvfb_session.sh"
start_xvfb 1280x1024x24
start_program "$program"
info=$(wait_for_window "$title")
field() { awk -v key="$1" -F: '$1 ~ key { gsub(/ /, "", $2); print $2 }' <<<"$info"; }
width=$(field "Width")
height=$(field "Height")
x=$(field "Absolute upper-left X")
y=$(field "Absolute upper-left Y")
echo "window ${width}x${height} at ${x},${y}"

[ "$width" -eq 556 ] || fail "client width $width, not 556"
menu_bar=$((height - 806))  # the client area lies below one row of menus
[ "$menu_bar" -ge 15 ] && [ "$menu_bar" -le 40 ] || fail "client height $height is not 806 plus a menu bar"
[ "$x" -eq $(((1280 - 562) / 2)) ] && [ "$y" -eq $(((1024 - 854) / 2)) ] || fail "not centred by the start formula"
[ "$(readlink "/proc/$program_pid/cwd")" = "$(dirname "$program")" ] || fail "current directory is not the program's folder"

window_id=$(awk '/Window id:/ { print $4 }' <<<"$info")
if command -v xdotool >/dev/null; then
  xdotool key --window "$window_id" Escape
  sleep 0.5
  kill -0 "$program_pid" 2>/dev/null || fail "Escape ended the program"
fi

if command -v python3 >/dev/null; then
  python3 "$here/close_window.py" "$window_id"
  status=0
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program_pid" 2>/dev/null && fail "the program still runs after its window was closed"
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "closing ended the program with status $status"
  echo "closed with status 0"
fi
echo "PASS"
