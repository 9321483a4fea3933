#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ and runs
# every target for the given number of seconds (20 by default), two targets at
# once, starting from the inputs in fuzz/corpus/<target>/ (copied: the tree is
# never changed).
# A finding stops it with its input kept in build-fuzz/findings/.
#   bash tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
shift || true

targets=("$@")
if (( ${#targets[@]} == 0 )); then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
CXX=clang++ CC=clang cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORLIN_FUZZ=ON \
  -DVORLIN_TESTS=OFF -DVORLIN_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]}" >/dev/null
work=$(mktemp -d /tmp/vorlin-fuzz-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/findings

run() {
  local t=$1
  mkdir -p "$work/$t"
  cp fuzz/corpus/"$t"/* "$work/$t"/ 2>/dev/null || true
  if build-fuzz/fuzz/"$t" -max_total_time="$seconds" -timeout=10 -max_len=4096 -print_final_stats=1 \
       -artifact_prefix=build-fuzz/findings/"$t"- "$work/$t" >"$work/$t.log" 2>&1; then
    echo "$t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$work/$t.log" | grep -o '[0-9]*$') runs, no finding"
  else
    echo "$t: FINDING (input in build-fuzz/findings/)"; tail -30 "$work/$t.log"; return 1
  fi
}

status=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
  pids=()
  for t in "${targets[@]:i:2}"; do run "$t" & pids+=($!); done
  for p in "${pids[@]}"; do wait "$p" || status=1; done
done
exit $status
