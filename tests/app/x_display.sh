# Sourced by the end-to-end scripts: a private Xvfb display on a free number
# (others run Xvfb on the same machine), removed with everything else the
# script started when it exits. Needs $work, a scratch folder.
started_pids=()
stop_started() {
  local pid
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Starts Xvfb 1280 x 1024 and exports DISPLAY.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  started_pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# Waits for a window with this exact title; prints its id. Use it as
# id=$(wait_for_window ...) under set -e: a failure ends the script.
wait_for_window() {
  local title=$1 program_pid=$2 id
  for _ in $(seq 200); do
    id=$(xwininfo -name "$title" 2>/dev/null | awk '/Window id:/ { print $4 }') && [ -n "$id" ] && {
      echo "$id"
      return
    }
    kill -0 "$program_pid" 2>/dev/null || fail "the program ended early: $(cat "$work/program.log")"
    sleep 0.1
  done
  fail "no window titled $title"
}
