# Sourced by the checks that drive the real program on a Wayland compositor,
# after xvfb_session.sh (its scratch folder, fail, start_dbus, start_fcitx5
# and the ending of what was started):
#   source wayland_session.sh
# defines start_weston, start_mutter, start_session_program,
# wait_for_platform and screenshot. Each compositor is headless, keeps its
# sockets and settings in $work, and serves XWayland beside Wayland, as a
# desktop's session does.

# The folder a session's sockets live in, as a login gives one.
export XDG_RUNTIME_DIR=$work/run
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

compositor=""
compositors=()  # ended first, and for certain: a compositor left running keeps its XWayland

# Ends the compositors, after the program on them and before what they use
# (pipewire, the bus) goes; xvfb_session.sh's finish ends the rest.
end_compositors() {
  local pid
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  for pid in "${compositors[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${compositors[@]}"; do
    for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  done
  compositors=()
}
trap 'end_compositors; finish' EXIT

# Waits for a compositor's line matching PATTERN in FILE and prints it; for
# a compositor that cannot start here, says the check skips and fails, for
# the caller to exit with 77.
wait_for_line() {  # FILE PATTERN WHAT PID
  for _ in $(seq 300); do
    grep -m1 -E "$2" "$1" 2>/dev/null && return 0
    kill -0 "$4" 2>/dev/null || break
    sleep 0.1
  done
  echo "SKIPPED: $3 could not start here: $(tail -20 "$1")" >&2
  return 1
}

# weston's headless backend at an integer scale, its desktop a plain dark
# colour without a panel, with XWayland; its screenshots through
# weston-screenshooter, which --debug allows.
start_weston() {  # SCALE
  if ! command -v weston >/dev/null || ! command -v weston-screenshooter >/dev/null; then
    echo "SKIPPED: weston is missing; ./dev.sh test installs it"
    exit 77
  fi
  cat >"$work/weston.ini" <<EOF2
[core]
idle-time=0
[shell]
background-color=0xff203040
panel-position=none
locking=false
EOF2
  local socket=weston-$RANDOM
  local log=$work/$socket.log  # a log of its own: the last weston's XWayland may still write to its
  weston --config="$work/weston.ini" --backend=headless-backend.so --use-pixman --debug --xwayland \
    --socket="$socket" --width=1280 --height=1024 --scale="$1" >"$log" 2>&1 &
  compositors+=($!)
  local display
  display=$(wait_for_line "$log" "xserver listening on display :[0-9]+$" weston "$!" | awk '{ print $NF }') ||
    exit 77
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
  export WAYLAND_DISPLAY=$socket DISPLAY=$display XDG_SESSION_TYPE=wayland
  compositor=weston
}

# GNOME's compositor, headless on a virtual monitor, with XWayland, on the
# session bus of start_dbus, with fractional scales on (GNOME's setting
# "scale-monitor-framebuffer"); pipewire and its session manager carry its
# screen casts, which screenshots and absolute pointer moves go through.
start_mutter() {
  local tool
  for tool in mutter pipewire wireplumber gst-launch-1.0; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIPPED: $tool is missing; ./dev.sh test installs it"
      exit 77
    fi
  done
  /usr/bin/python3 -c 'import gi' 2>/dev/null || { echo "SKIPPED: python3-gi is missing; ./dev.sh test installs it"; exit 77; }
  mkdir -p "$work/gnome/glib-2.0/settings"
  printf "[org/gnome/mutter]\nexperimental-features=['scale-monitor-framebuffer']\n" \
    >"$work/gnome/glib-2.0/settings/keyfile"
  local state="XDG_CONFIG_HOME=$work/gnome XDG_DATA_HOME=$work/gnome XDG_STATE_HOME=$work/gnome"
  env $state pipewire >"$work/pipewire.log" 2>&1 &
  started+=($!)
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
  env $state wireplumber >"$work/wireplumber.log" 2>&1 &
  started+=($!)
  local socket=mutter-$RANDOM
  local log=$work/$socket.log
  # 2400x1800 takes the scales 1.25, 1.5 and 2 exactly and the window at each
  env $state GSETTINGS_BACKEND=keyfile mutter --wayland --headless --virtual-monitor 2400x1800 \
    --wayland-display="$socket" >"$log" 2>&1 &
  compositors+=($!)
  local display
  display=$(wait_for_line "$log" "Using public X11 display :[0-9]+," mutter "$!" |
    sed -E 's/.*display (:[0-9]+),.*/\1/') || exit 77
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
  local auth
  for _ in $(seq 100); do
    auth=$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -1) && [ -n "$auth" ] && break
    sleep 0.1
  done
  export WAYLAND_DISPLAY=$socket DISPLAY=$display XAUTHORITY=$auth XDG_SESSION_TYPE=wayland
  export XDG_CURRENT_DESKTOP=GNOME
  compositor=mutter
}

# The program as a desktop's session starts it, with the environment
# exported above and the words given (QT_QPA_PLATFORM=xcb, say); it says
# which platform it took.
start_session_program() {  # PROGRAM [NAME=VALUE...]
  local program=$1
  shift
  : >"$work/program.log"  # emptied here: the child opens it later, and the last program's lines are there
  (cd "$work" && exec env MOSUO_REPORT_PLATFORM=1 LANG=C.UTF-8 "$@" "$program") >>"$work/program.log" 2>&1 &
  program_pid=$!
}

# Prints the platform line the program wrote, once it has written one with
# the scale given.
wait_for_platform() {  # SCALE
  local line
  for _ in $(seq 200); do
    line=$(grep -E "^mosuo: platform .*, scale $1," "$work/program.log" | tail -1) || true  # none yet
    [ -n "$line" ] && { echo "$line"; return 0; }
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended: $(cat "$work/program.log")"
    sleep 0.1
  done
  fail "the program did not report a window at scale $1: $(cat "$work/program.log")"
}

# Ends the program started last.
end_program() {
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=""
}

# A screenshot of the whole screen, as PNG.
screenshot() {  # OUTPUT
  if [ "$compositor" = weston ]; then
    rm -f "$work"/wayland-screenshot-*.png
    (cd "$work" && weston-screenshooter) >>"$work/screenshooter.log" 2>&1 || fail "weston-screenshooter failed"
    mv "$work"/wayland-screenshot-*.png "$1"
  else
    /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/gnome_remote.py" screenshot "$1"
  fi
}
