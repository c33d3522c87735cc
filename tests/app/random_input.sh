#!/usr/bin/env bash
# Random real input to the sanitizer-built window under Xvfb and openbox, on
# request (not in CI): clicks, keys, clipboard contents, the menus, the
# open-file dialog, loads of odd files and pinyin through fcitx5, which runs
# throughout on a private bus, for SECONDS (ten minutes unless told), its
# choices those of run number RUN (a new one unless told; printed, so a
# failure repeats).
# Fails on a sanitizer report, a window that stops answering, or memory that
# keeps growing while the fields are empty, and then keeps its log and says
# where.
# Usage: tests/app/random_input.sh [SECONDS [RUN [PROGRAM]]]
#   PROGRAM defaults to build/sanitize/app/mosuo (./dev.sh sanitize builds it);
#   KEEP_LOG=1 keeps the log of a run that passes too.
set -euo pipefail
here=$(dirname "$(realpath "$0")")
source_dir=$(realpath "$here/../..")
seconds=${1:-600}
run=${2:-$((RANDOM * 32768 + RANDOM))}
program=$(realpath "${3:-$source_dir/build/sanitize/app/mosuo}")
[ -x "$program" ] || { echo "no program at $program: build it with ./dev.sh sanitize"; exit 2; }

source "$here/xvfb_session.sh" openbox xdotool xclip xprop import dbus-daemon fcitx5 fcitx5-remote /usr/bin/python3
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "SKIPPED: python3-xlib is missing; ./dev.sh test installs it"; exit 77; }
start_xvfb 1280x1024x24
start_dbus
start_openbox
start_fcitx5

logs=$(mktemp -d -t mosuo-random-input.XXXXXX)
echo "random input for $seconds s, run $run, $program"
if /usr/bin/python3 "$here/random_input.py" "$program" "$source_dir" "$logs" "$work/files" "$seconds" "$run"; then
  [ -n "${KEEP_LOG:-}" ] && echo "the log is in $logs" || rm -rf "$logs"
  echo "PASS (run $run)"
else
  cp "$work/fcitx5.log" "$logs/"
  echo "FAIL (run $run): the actions, the program's and fcitx5's output and the screen are in $logs"
  exit 1
fi
