#!/usr/bin/env bash
# A screen reader's questions to the real program through AT-SPI, on a
# private display and session bus with the accessibility bus and registry a
# desktop session has: the three fields found by their names, a typed text
# read by character, word and line, a large text loaded through the menu
# read at its start, middle and end and past both ends, and text ①'s count
# asked every 0.2 s while 重复行 works on it (screen_reader.py). The program
# runs on and ends with status 0 when its window is closed.
# Usage: screen_reader_end_to_end.sh PATH_TO_MOSUO [MEGABYTES]
#   MEGABYTES: the large text's size, 100 unless given.
set -euo pipefail
program=$(realpath "$1")
megabytes=${2:-100}
title="墨梭-岚杉论坛首发测试版"
here=$(dirname "$(realpath "$0")")
launcher=/usr/libexec/at-spi-bus-launcher
registry=/usr/libexec/at-spi2-registryd

source "$here/xvfb_session.sh" openbox xprop xdotool xclip dbus-daemon dbus-send /usr/bin/python3
for tool in "$launcher" "$registry"; do
  [ -x "$tool" ] || { echo "SKIPPED: $tool (at-spi2-core) is missing; ./dev.sh test installs it"; exit 77; }
done
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || { echo "SKIPPED: python3-xlib is missing; ./dev.sh test installs it"; exit 77; }
/usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null ||
  { echo "SKIPPED: libatspi for Python (python3-gi, gir1.2-atspi-2.0) is missing; ./dev.sh test installs it"; exit 77; }
# only the buses started here, and Qt's own way of seeing a screen reader
unset AT_SPI_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON QT_ACCESSIBILITY

has_owner() {  # BUS_OPTION NAME
  dbus-send "$1" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$2" 2>/dev/null | grep -q 'boolean true'
}

# The accessibility bus as a desktop session has it: at-spi-bus-launcher owns
# org.a11y.Bus on the session bus and starts the bus itself when its address
# is first asked for, its socket in $work/run; the registry joins it. Their
# settings stay in memory, never in the user's.
start_atspi() {
  mkdir -p -m 700 "$work/run"
  XDG_RUNTIME_DIR=$work/run GSETTINGS_BACKEND=memory "$launcher" >"$work/atspi.log" 2>&1 &
  local pid=$!
  started+=("$pid")
  for _ in $(seq 100); do
    has_owner --session org.a11y.Bus && break
    kill -0 "$pid" 2>/dev/null || fail "at-spi-bus-launcher ended: $(cat "$work/atspi.log")"
    sleep 0.1
  done
  has_owner --session org.a11y.Bus || fail "at-spi-bus-launcher took no org.a11y.Bus: $(cat "$work/atspi.log")"
  # The screen reader is on: ScreenReaderEnabled of org.a11y.Status, which a
  # desktop sets as Orca starts (GNOME's screen-reader-enabled setting, which
  # the launcher shows there). Qt reads it as the program starts and then
  # joins the accessibility bus; QT_LINUX_ACCESSIBILITY_ALWAYS_ON stays unset.
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Set \
    string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true >/dev/null
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.freedesktop.DBus.Properties.Get \
    string:org.a11y.Status string:ScreenReaderEnabled | grep -q 'boolean true' ||
    fail "org.a11y.Status does not keep ScreenReaderEnabled"
  local address
  address=$(dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress |
    sed -n 's/^ *string "\(.*\)"$/\1/p')
  [ -n "$address" ] || fail "org.a11y.Bus gives no address: $(cat "$work/atspi.log")"
  started+=($(ps -o pid= --ppid "$pid"))  # the bus it started
  XDG_RUNTIME_DIR=$work/run GSETTINGS_BACKEND=memory "$registry" >"$work/registry.log" 2>&1 &
  started+=($!)
  for _ in $(seq 100); do
    has_owner --bus="$address" org.a11y.atspi.Registry && return 0
    sleep 0.1
  done
  fail "the registry did not join the accessibility bus: $(cat "$work/registry.log" "$work/atspi.log")"
}

start_xvfb 1280x1024x24
start_dbus
start_openbox
start_atspi

LANG=C.UTF-8 start_program "$program"
window=$(wait_for_window "$title" | awk '/Window id:/ { print $4 }')
if ! /usr/bin/python3 "$here/screen_reader.py" "$here/../.." "$window" "$program_pid" "$work/program.log" \
  "$work" "$megabytes"; then
  echo "the program said: $(tail -c 3000 "$work/program.log")"
  fail "a screen reader's questions"
fi

kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
/usr/bin/python3 "$here/close_window.py" "$window"
for _ in $(seq 300); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program_pid" 2>/dev/null && fail "the program still runs after its window was closed"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "closing ended the program with status $status: $(cat "$work/program.log")"
echo "closed with status 0"
echo "PASS"
