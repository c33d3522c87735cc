#!/usr/bin/env bash
# Whether each mosuo-cli command's whole-process time per byte stays flat from
# a 100 MB to a 1000 MB corpus. The time is the processor time the process
# takes, user and system, page faults included, which other work on a busy
# machine inflates far less than the wall time. The two sizes run alternately,
# five times each at 100 MB and three at 1000 MB; the medians are compared,
# and a command whose time per byte grows more than 1.3 times is marked.
# Takes a few minutes and two gigabytes of room under /tmp.
#   bench/growth.sh BUILD_DIR [SMALL_MB LARGE_MB]
set -euo pipefail
build=${1:?build folder, for example build/default}
small=${2:-100}
large=${3:-1000}
cli=${MOSUO_CLI:-$build/cli/mosuo-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for mb in "$small" "$large"; do
  "$build/bench/write_corpus" "$mb" > "$work/corpus$mb"
  # from-byte-list reads a byte list as large as the corpus
  { "$cli" byte-list "$work/corpus$mb" || true; } | head -c "$((mb << 20))" > "$work/list$mb"
done
head -c 2024 "$work/corpus$small" | tail -c 1024 > "$work/content"  # in both corpora

nanoseconds() {  # the processor time of one run of the command on an input
  local TIMEFORMAT='%3U %3S' user system
  read -r user system < <({ time "$cli" $1 < "$2" > /dev/null; } 2>&1)
  echo $(((10#${user/./} + 10#${system/./}) * 1000000))
}

median() {
  printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"
}

per_byte() {  # picoseconds a byte, for a time in nanoseconds and a size in MB
  echo $(($1 * 1000 / ($2 << 20)))
}

printf '%-40s %12s %12s %8s\n' "mosuo-cli command" "${small} MB ps/B" "${large} MB ps/B" growth
for command in spaces line-breaks tab-line-breaks "delete-text --content $work/content" \
               repeated-chars repeated-lines "repeated-lines --case-sensitive" byte-list \
               from-byte-list hex upper lower full-width; do
  input=corpus
  [ "$command" = from-byte-list ] && input=list
  smalls=() larges=()
  for ((i = 0; i < 5; ++i)); do
    smalls+=("$(nanoseconds "$command" "$work/$input$small")")
    ((i < 3)) && larges+=("$(nanoseconds "$command" "$work/$input$large")")
  done
  s=$(per_byte "$(median "${smalls[@]}")" "$small")
  l=$(per_byte "$(median "${larges[@]}")" "$large")
  mark=""
  ((l * 10 > s * 13)) && mark="  more than 1.3 times"
  printf '%-40s %12d %12d %5d.%02dx%s\n' "${command/$work\//}" "$s" "$l" \
    $((l / s)) $((l * 100 / s % 100)) "$mark"
done
