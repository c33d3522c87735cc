#!/usr/bin/env bash
# The real program under Xvfb with the openbox window manager: its frame
# offers no minimise, maximise or resizing (the Motif hints, and what openbox
# makes of them), an iconify request leaves it on screen, a desktop switch
# still hides it, and Alt+F4 ends it at once, with text in a field, status 0.
# Usage: frame_end_to_end.sh PATH_TO_MOSUO
set -euo pipefail
program=$(realpath "$1")
title="墨梭-岚杉论坛首发测试版"
here=$(dirname "$(realpath "$0")")

source "$here/xvfb_session.sh" openbox xprop xdotool
start_xvfb 1280x1024x24

start_openbox

LANG=C.UTF-8 start_program "$program"
window=$(wait_for_window "$title" | awk '/Window id:/ { print $4 }')
sleep 0.5  # openbox takes the window on

# _MOTIF_WM_HINTS = flags, functions, decorations, input mode, status
read -r flags functions decorations _ < <(xprop -id "$window" _MOTIF_WM_HINTS |
  awk -F' = ' '{ gsub(/,/, "", $2); print $2 }')
echo "Motif hints: flags $flags, functions $functions, decorations $decorations"
((flags & 1)) && ((flags & 2)) || fail "the hints name neither functions nor decorations"
# functions: 1 all, 2 resize, 4 move, 8 minimise, 16 maximise, 32 close
((functions & (1 | 2 | 8 | 16))) && fail "the frame may resize, minimise or maximise"
((functions & 32)) && ((functions & 4)) || fail "the frame can no longer close or move the window"
# decorations: 1 all, 2 border, 4 resize handles, 8 title, 16 menu, 32 minimise, 64 maximise
((decorations & (1 | 4 | 32 | 64))) && fail "the frame draws resize handles, a minimise or a maximise box"
((decorations & 8)) || fail "no title bar"

allowed=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS)
echo "$allowed"
for action in MAXIMIZE_HORZ MAXIMIZE_VERT RESIZE; do
  [[ $allowed == *"_NET_WM_ACTION_$action"* ]] && fail "openbox allows $action"
done
[[ $allowed == *_NET_WM_ACTION_CLOSE* ]] || fail "openbox does not offer closing"

size() { xwininfo -id "$window" | awk -F: '/Width|Height/ { gsub(/ /, "", $2); printf "%s ", $2 }'; }
before=$(size)
xdotool windowsize "$window" 900 950
sleep 0.5
[ "$(size)" = "$before" ] || fail "resized from $before to $(size)"

mapped() {
  xwininfo -id "$window" | grep -q IsViewable && xprop -id "$window" WM_STATE | grep -q 'state: Normal'
}
xdotool windowminimize "$window"
sleep 1
mapped || fail "iconified: the window left the screen"
echo "an iconify request leaves the window mapped"

# openbox marks a window on another desktop iconic; the window stays there
xdotool set_desktop 1
sleep 1
mapped && fail "the window followed to another desktop"
xdotool set_desktop 0
for _ in $(seq 30); do mapped && break; sleep 0.1; done
mapped || fail "the window did not come back with its desktop"

xdotool windowactivate --sync "$window" type --delay 20 "abc"
xdotool key alt+F4
for _ in $(seq 50); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "Alt+F4 did not end the program"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "Alt+F4 ended the program with status $status"
echo "Alt+F4 with text in a field: ended at once, status 0"
echo "PASS"
