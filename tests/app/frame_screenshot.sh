#!/usr/bin/env bash
# Takes a screenshot of the real program's window under Xvfb and checks that
# the frame of the group "操作" is drawn: its top line at about half the
# caption's height, the caption set into it (frame_line.py says what it found).
# Usage: frame_screenshot.sh PATH_TO_MOSUO
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")

source "$here/xvfb_session.sh" import python3
start_xvfb 1280x1024x24
start_program "$program"
window_id=$(wait_for_window "墨梭-岚杉论坛首发测试版" | awk '/Window id:/ { print $4 }')

# The first paint may still be on its way: look again for a few seconds.
for attempt in $(seq 10); do
  sleep 0.5
  import -window "$window_id" -depth 8 "$work/window.ppm" || fail "import could not take the screenshot"
  if report=$(python3 "$here/frame_line.py" "$work/window.ppm" 2>&1); then
    echo "$report"
    echo "PASS"
    exit 0
  fi
done
cp "$work/window.ppm" "${TMPDIR:-/tmp}/mosuo-frame-screenshot.ppm" 2>/dev/null || true
fail "$report (screenshot kept as ${TMPDIR:-/tmp}/mosuo-frame-screenshot.ppm)"
