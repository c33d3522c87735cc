# Sourced by the checks that drive the real program on a private X display:
#   source xvfb_session.sh [TOOL...]
# skips (status 77) when Xvfb, xwininfo or a named TOOL is missing, and defines
# `work` (a scratch folder), fail, start_xvfb, start_openbox, start_dbus,
# start_fcitx5, start_ibus, start_program, wait_for_window and `started` (more
# processes to end). On exit the program, what was started and Xvfb end, and
# the folder goes.

for tool in Xvfb xwininfo "$@"; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is missing; ./dev.sh test installs it"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
started=()  # the caller's own background processes, a window manager say, or -PGID for a group
finish() {
  local pid member state
  for pid in "$program_pid" "${started[@]}" "$xvfb_pid"; do
    [ -n "$pid" ] && kill -- "$pid" 2>/dev/null || true
  done
  # an input method writes its dictionaries into $work as it ends
  for pid in "${started[@]}"; do
    # -PGID: a process group, every process of which is waited for
    for member in $(if [ "${pid:0:1}" = - ]; then pgrep -g "${pid#-}"; else echo "$pid"; fi); do
      for _ in $(seq 50); do
        state=$(cat "/proc/$member/stat" 2>/dev/null) || break
        state=${state##*) }
        [ "${state:0:1}" = Z ] && break  # ended, not yet waited for
        sleep 0.1
      done
    done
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

# A private D-Bus session bus for the input method and the program to meet
# on, its socket in $work; it starts no services of its own, so nothing from
# the machine's desktop joins in.
start_dbus() {
  mkdir -p -m 700 "$work/run"
  cat >"$work/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$work/run/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$work/bus.conf" --nofork >"$work/dbus.log" 2>&1 &
  started+=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/run/bus"
  for _ in $(seq 50); do
    [ -S "$work/run/bus" ] && return 0
    sleep 0.1
  done
  fail "the D-Bus session bus did not start: $(cat "$work/dbus.log")"
}

# fcitx5 on the display and the bus of start_dbus, with the US keyboard and
# pinyin, which Ctrl+Space switches on; only the addons that takes, and its
# settings and dictionaries in $work. Returns once it answers; skips where
# fcitx5's Qt 6 module, through which the program finds it, is missing.
start_fcitx5() {
  local home=$work/fcitx5
  if ! compgen -G "/usr/lib/*/qt6/plugins/platforminputcontexts/libfcitx5platforminputcontextplugin.so" >/dev/null; then
    echo "SKIPPED: fcitx5's Qt 6 module is missing; ./dev.sh test installs it"
    exit 77
  fi
  mkdir -p "$home/config/fcitx5" "$home/data" "$home/cache"
  cat >"$home/config/fcitx5/profile" <<EOF
[Groups/0]
Name=Default
Default Layout=us
DefaultIM=pinyin

[Groups/0/Items/0]
Name=keyboard-us
Layout=

[Groups/0/Items/1]
Name=pinyin
Layout=

[GroupOrder]
0=Default
EOF
  XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$work/run \
    fcitx5 --disable=all --enable=xcb,dbus,dbusfrontend,keyboard,pinyin,punctuation,classicui \
    >"$work/fcitx5.log" 2>&1 &
  local pid=$!
  started+=("$pid")
  for _ in $(seq 100); do
    [ "$(fcitx5-remote -q 2>/dev/null)" = Default ] && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "fcitx5 did not start: $(cat "$work/fcitx5.log")"
}

# ibus on its own bus in $work, with no panel, its settings in memory and the
# US keyboard's engine; `ibus engine libpinyin` chooses pinyin. The `ibus`
# command finds it through IBUS_ADDRESS, exported, and Qt's module through the
# file it writes under the program's XDG_CONFIG_HOME, to be $ibus_config.
# Returns once the pinyin engine has started; skips where ibus-libpinyin is missing.
start_ibus() {
  local home=$work/ibus
  if [ ! -e /usr/share/ibus/component/libpinyin.xml ]; then
    echo "SKIPPED: ibus-libpinyin is missing; ./dev.sh test installs it"
    exit 77
  fi
  ibus_config=$home/config
  mkdir -p -m 700 "$work/run"
  mkdir -p "$home/config" "$home/data" "$home/cache"
  export IBUS_ADDRESS="unix:path=$work/run/ibus"
  XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$work/run \
    GSETTINGS_BACKEND=memory \
    ibus-daemon --address="$IBUS_ADDRESS" --panel=disable --emoji-extension=disable \
    --config=/usr/libexec/ibus-memconf --cache=none >"$work/ibus.log" 2>&1 &
  local pid=$!
  started+=("$pid")
  # the engine's process starts at the first choice of it; `ibus engine`
  # says nothing of its success in its status
  for _ in $(seq 100); do
    ibus engine libpinyin >/dev/null 2>&1 || true
    if [ "$(ibus engine 2>/dev/null)" = libpinyin ]; then
      ibus engine xkb:us::eng >/dev/null 2>&1 || true
      # its engines, started as they are chosen, outlive it, but stay in the
      # process group it leads
      started+=("-$pid")
      return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "ibus did not start: $(cat "$work/ibus.log")"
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
