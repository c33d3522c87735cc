#!/usr/bin/env bash
# The real program on real Wayland compositors, headless, started as a
# desktop's session starts it (WAYLAND_DISPLAY, XDG_SESSION_TYPE=wayland,
# DISPLAY for XWayland): weston at 100 % and 200 %, GNOME's mutter at 100,
# 125, 150 and 200 %. In a Wayland session it takes Wayland, is drawn at no
# less than the screen's scale (sharp: never stretched), draws its own frame
# with the close box alone (screenshots show one box) and tells the
# compositor one size; QT_QPA_PLATFORM=xcb takes X11 through XWayland, whose
# frame the compositor draws from the Motif hints, with one box too; with
# no compositor behind WAYLAND_DISPLAY it takes X11. On mutter at 100 %,
# driven through its remote desktop keys and pointer (wayland_input.py):
# fcitx5 pinyin into each field, odd bytes copied and pasted between fields,
# UTF-8 for other programs, a file dropped from another program, and a
# window that moves by its bar and never changes size. Prints the table of
# what it took; MOSUO_WAYLAND_SHOTS=FOLDER keeps the screenshots.
# Usage: wayland_end_to_end.sh PATH_TO_MOSUO
set -euo pipefail
program=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
# a desktop's session names no platform; the test runner's headless one is not it
unset QT_QPA_PLATFORM

source "$here/xvfb_session.sh" dbus-daemon convert xclip wl-paste fcitx5 fcitx5-remote /usr/bin/python3
source "$here/wayland_session.sh"
if ! compgen -G "/usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so" >/dev/null; then
  echo "SKIPPED: Qt's Wayland platform (qt6-wayland) is missing; ./dev.sh test installs it"
  exit 77
fi
shots=${MOSUO_WAYLAND_SHOTS:-$work/shots}
mkdir -p "$shots"
table=()

# Starts the program in the session with the words given, checks the
# platform it takes, the scale it draws at and whose frame it has, and the
# frame on a screenshot; the window's size too where it draws its frame.
check_window() {  # SHOT_NAME SCREEN_SCALE PLATFORM DRAWN_AT FRAME [NAME=VALUE...]
  local name=$1 scale=$2 platform=$3 drawn=$4 frame=$5 line size report
  shift 5
  start_session_program "$program" "$@"
  line=$(wait_for_platform "$drawn")
  [[ $line == "mosuo: platform $platform, "* ]] || fail "$name: took another platform: $line"
  [[ $line == *", frame $frame" ]] || fail "$name: another frame: $line"
  size=$(sed -E 's/.*, size ([0-9]+x[0-9]+),.*/\1/' <<<"$line")
  sleep 1  # the first paint
  screenshot "$shots/$name.png"
  if [ "$frame" = own ]; then
    report=$(/usr/bin/python3 "$here/frame_boxes.py" "$shots/$name.png" "$scale" "$size") || fail "$name: $report"
  else
    report=$(/usr/bin/python3 "$here/frame_boxes.py" "$shots/$name.png" "$scale") || fail "$name: $report"
  fi
  echo "$name: $line; $report"
  local started_with=${*/WAYLAND_DEBUG=1/}
  table+=("$(printf '%-7s %5s%%  %-28s %-8s %-9s %s' "$compositor" "$(awk -v s="$scale" 'BEGIN { print s * 100 }')" \
    "${started_with:-a Wayland session}" "$platform" "drawn at $drawn" "frame $frame")")
  end_program
}

start_weston 1
# What the program tells the compositor: one size, least and most, and no
# wish for a frame from it.
check_window weston-100-wayland 1 wayland 1 own WAYLAND_DEBUG=1
grep -qE 'xdg_toplevel@[0-9]+\.set_min_size\(558, 866\)' "$work/program.log" &&
  grep -qE 'xdg_toplevel@[0-9]+\.set_max_size\(558, 866\)' "$work/program.log" ||
  fail "the window did not ask for one fixed size: $(grep -E 'set_(min|max)_size' "$work/program.log")"
grep -q 'get_toplevel_decoration' "$work/program.log" && fail "the window asked the compositor for a frame"
echo "weston: the window's least and most sizes are both 558x866"
check_window weston-100-xcb 1 xcb 1 platform QT_QPA_PLATFORM=xcb
check_window weston-100-no-compositor 1 xcb 1 platform WAYLAND_DISPLAY=wayland-none
end_compositors

start_weston 2
check_window weston-200-wayland 2 wayland 2 own
check_window weston-200-xcb 2 xcb 1 platform QT_QPA_PLATFORM=xcb
end_compositors

start_dbus
start_mutter
for scale in 1 1.25 1.5 2; do
  taken=$(/usr/bin/python3 "$here/gnome_remote.py" scale "$scale")
  [ "$taken" = "$scale" ] || [ "$taken" = "$scale.0" ] || fail "mutter took the scale $taken for $scale"
  percent=$(awk -v s="$scale" 'BEGIN { print s * 100 }')
  # Qt 6.4 draws at the next whole scale, which the compositor shrinks
  check_window "mutter-$percent-wayland" "$scale" wayland "$(awk -v s="$scale" 'BEGIN { print int(s + 0.99) }')" own
done
for scale in 1.25 1; do
  /usr/bin/python3 "$here/gnome_remote.py" scale "$scale" >/dev/null
  check_window "mutter-$(awk -v s="$scale" 'BEGIN { print s * 100 }')-xcb" "$scale" xcb 1 platform QT_QPA_PLATFORM=xcb
done

# As a user types, copies and moves the window, at 100 %: fcitx5 on the
# session bus, the program through fcitx5's Qt module.
start_fcitx5
start_session_program "$program" QT_IM_MODULE=fcitx
line=$(wait_for_platform 1)
[[ $line == "mosuo: platform wayland, "* ]] || fail "with fcitx5: $line: $(cat "$work/program.log")"
sleep 1
/usr/bin/python3 "$here/wayland_input.py" "$here/../.." "$work" ||
  fail "the program said: $(cat "$work/program.log"); fcitx5 said: $(tail -20 "$work/fcitx5.log")"
end_program

echo "compositor scale  started with                   platform drawn at  frame"
printf '%s\n' "${table[@]}"
echo "PASS"
