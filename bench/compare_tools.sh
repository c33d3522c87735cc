#!/usr/bin/env bash
# mosuo-cli against the standard byte-wise tools, as whole processes on the
# same generated file. The two commands of a pair run alternately, five times
# each (three above 100 MB), and each figure is the median, in MB of input a second, so that other
# work on the machine weighs on both alike; the last column is how many times
# as fast as the other tool mosuo-cli is.
#   bench/compare_tools.sh BUILD_DIR [MEGABYTES]             # 100 MB, or 1000
#   MOSUO_CLI=other/mosuo-cli bench/compare_tools.sh BUILD_DIR   # another build of the tool
set -euo pipefail
build=${1:?build folder, for example build/default}
size=${2:-100}
cli=${MOSUO_CLI:-$build/cli/mosuo-cli}
runs=$((size > 100 ? 3 : 5))  # a gigabyte through od takes minutes
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/write_corpus" "$size" > "$work/corpus.txt"
bytes=$(stat -c %s "$work/corpus.txt")

nanoseconds() {  # the wall time of one run of the command, in nanoseconds
  local start end
  start=$(date +%s%N)
  bash -c "$1" < "$work/corpus.txt" > /dev/null
  end=$(date +%s%N)
  echo $((end - start))
}

median() {
  printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"
}

rate() {  # MB a second, for a time in nanoseconds
  echo $((bytes * 1000 / $1))
}

compare() {  # label, our command, their command
  local ours=() theirs=() o t
  for ((i = 0; i < runs; ++i)); do
    ours+=("$(nanoseconds "$2")")
    theirs+=("$(nanoseconds "$3")")
  done
  o=$(median "${ours[@]}")
  t=$(median "${theirs[@]}")
  printf '%-16s mosuo-cli %5d MB/s   %-22s %5d MB/s   %d.%02dx\n' \
    "$1" "$(rate "$o")" "$(cut -c1-22 <<< "$3")" "$(rate "$t")" $((t / o)) $((t * 100 / o % 100))
}

echo "corpus: $size MB; medians of $runs alternating runs"
compare "spaces" "$cli spaces" "tr -d ' '"
compare "line-breaks" "$cli line-breaks" "tr -d '\\r\\n'"
compare "repeated-lines" "$cli repeated-lines --case-sensitive" "awk '!seen[\$0]++'"
compare "hex" "$cli hex" "xxd -p"
compare "hex" "$cli hex" "od -An -tx1"
compare "byte-list" "$cli byte-list" "od -An -tu1"
compare "upper" "$cli upper" "tr a-z A-Z"
