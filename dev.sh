#!/usr/bin/env bash
# Drives everything: installs what is missing, builds, runs.
#   ./dev.sh run        install, build and start the window program
#   ./dev.sh test       install, build and run every test headless
#   ./dev.sh sanitize   the same tests under AddressSanitizer and UBSan
#   ./dev.sh bench      build and run the core's benchmarks
#   ./dev.sh fuzz       build the libFuzzer targets with clang
set -euo pipefail
cd "$(dirname "$0")"

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev libicu-dev fonts-noto-cjk xvfb xauth x11-utils
          desktop-file-utils appstream librsvg2-bin dpkg-dev file man-db
          imagemagick libqt6svg6 xdotool python3
          qt6-translations-l10n libxcb1-dev openbox
          qt6-base-private-dev  # the accessibility test switches accessibility on
          xclip python3-xlib    # tests/app/random_input.sh: clipboard contents, pings
          # real input methods with pinyin on a private session bus: input_method_end_to_end.sh
          fcitx5 fcitx5-chinese-addons fcitx5-frontend-qt6 dbus-daemon ibus ibus-libpinyin procps
          # a screen reader's AT-SPI questions to the real program: screen_reader_end_to_end.sh
          at-spi2-core gir1.2-atspi-2.0 python3-gi
          # the program on headless Wayland compositors: wayland_end_to_end.sh; qt6-wayland
          # is Qt's Wayland platform, pipewire and gstreamer carry mutter's screenshots,
          # GTK 3 the window a file is dragged from, wl-clipboard a Wayland program's paste
          qt6-wayland weston mutter xwayland pipewire wireplumber gstreamer1.0-pipewire
          gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gir1.2-gtk-3.0
          wl-clipboard
          util-linux)  # prlimit limits the running program's memory: memory_end_to_end.sh

install_missing() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

build() {
  local preset=$1
  cmake --preset "$preset"
  cmake --build --preset "$preset"
}

case "${1:-}" in
  run)
    install_missing "${packages[@]}"
    build developer
    exec build/default/app/mosuo
    ;;
  test)
    install_missing "${packages[@]}"
    build developer
    ctest --preset developer
    ;;
  sanitize)
    install_missing "${packages[@]}"
    build sanitize
    ctest --preset sanitize
    ;;
  bench)
    install_missing "${packages[@]}"
    build developer
    # the core's Google Benchmark programs take its flags; the window's own
    # benchmark runs on its own: build/default/bench/bench_window --sizes=10,100
    for b in build/default/bench/bench_core build/default/bench/bench_adversarial; do "$b" "${@:2}"; done
    ;;
  fuzz)
    install_missing "${packages[@]}" clang libclang-rt-14-dev
    build fuzz
    ls build/fuzz/fuzz/fuzz_*
    ;;
  *)
    sed -n '2,7p' "$0"
    exit 2
    ;;
esac
