# Sourced by the checks that drive the real program on a private X display:
#   source xvfb_session.sh [TOOL...]
# skips (status 77) when Xvfb, xwininfo or a named TOOL is missing, and defines
# `work` (a scratch folder), fail, start_xvfb, start_openbox, start_program,
# wait_for_window and `started` (more processes to end). On exit the program, what was
# started and Xvfb end, and the folder goes.

for tool in Xvfb xwininfo "$@"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing; ./dev.sh test installs it"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
started=()  # the caller's own background processes, a window manager say
finish() {
  local pid
  for pid in "$program_pid" "${started[@]}" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# A private display on a free number picked at random above 100, tried until
# one answers: other runs on the same machine start their own servers, most
# of them from :0 up.
start_xvfb() {  # SCREEN, as WIDTHxHEIGHTxDEPTH
  local number
  for _ in $(seq 20); do
    number=$((RANDOM % 900 + 100))
    [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ] && continue
    # -noreset: a server resets when its last client leaves, refusing whoever
    # connects meanwhile, as the program may right after the check below
    Xvfb ":$number" -screen 0 "$1" -nolisten tcp -noreset 2>"$work/xvfb.log" &
    xvfb_pid=$!
    export DISPLAY=":$number"
    for _ in $(seq 50); do
      kill -0 "$xvfb_pid" 2>/dev/null || break  # the number was taken after all
      if xwininfo -root >/dev/null 2>&1 && kill -0 "$xvfb_pid" 2>/dev/null; then return 0; fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  done
  fail "no Xvfb display would start: $(cat "$work/xvfb.log")"
}

# The openbox window manager with the tests' own settings, writing nothing
# outside $work; returns once it manages the screen.
start_openbox() {
  XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data \
    openbox --sm-disable --config-file "$(dirname "${BASH_SOURCE[0]}")/openbox-rc.xml" \
    >"$work/openbox.log" 2>&1 &
  started+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  fail "openbox did not start: $(cat "$work/openbox.log")"
}

# The program with the xcb platform, started from the scratch folder.
start_program() {  # PROGRAM
  (cd "$work" && QT_QPA_PLATFORM=xcb exec "$1") >"$work/program.log" 2>&1 &
  program_pid=$!
}

# Prints xwininfo's report on the window once it is there.
wait_for_window() {  # TITLE
  local info
  for _ in $(seq 200); do
    if info=$(xwininfo -name "$1" 2>/dev/null); then
      echo "$info"
      return 0
    fi
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended early: $(cat "$work/program.log")"
    sleep 0.1
  done
  fail "no window titled $1"
}
