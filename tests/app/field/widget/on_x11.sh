#!/usr/bin/env bash
# Runs a Qt Test program, or the test functions named after it, on a private
# X display with the xcb platform, for what the offscreen platform lacks
# (the X11 primary selection).
#   on_x11.sh TEST_PROGRAM [TEST_FUNCTION...]
set -euo pipefail
program=$(realpath "$1")
functions=("${@:2}")
set --  # the session takes its arguments as tools it needs
source "$(dirname "$(realpath "$0")")/../../xvfb_session.sh"
start_xvfb 1024x768x24
QT_QPA_PLATFORM=xcb "$program" "${functions[@]}"
