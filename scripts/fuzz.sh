#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ (or $FUZZ_BUILD_DIR) with clang and runs each
# for FUZZ_SECONDS (30 by default), all at once, starting from its seeds under fuzz/corpus/.
# A crash, sanitizer report, leak, time-out or failed check fails the run; the input that
# caused it is kept in <build>/fuzz/artifacts/<target>/ and named in the output. Replay
# one with: <build>/fuzz/fuzz_<name> <artifact>
set -euo pipefail
cd "$(dirname "$0")/.."
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
# A fixed seed, so a CI run of unchanged code tries the same inputs (FUZZ_SEED=0 picks one).
FUZZ_SEED=${FUZZ_SEED:-1}
BUILD_DIR=$FUZZ_BUILD_DIR BUILD_TARGET=fuzzers \
BREAKFILL_CMAKE_ARGS="-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DBREAKFILL_FUZZ=ON -DBREAKFILL_TESTS=OFF -DBREAKFILL_BENCHMARKS=OFF" \
  bash scripts/build.sh

out=$(cd "$FUZZ_BUILD_DIR" && pwd)/fuzz
# Scratch files of the targets stay in the build folder, even after a crash.
export TMPDIR=$out/tmp
rm -rf "$out/runs" "$TMPDIR"
mkdir -p "$out/runs" "$TMPDIR"
export QT_QPA_PLATFORM=offscreen

names=()
pids=()
while read -r program seeds; do
  [ -n "$program" ] || continue
  name=${program#fuzz_}
  corpus=$out/runs/$name/corpus
  artifacts=$out/artifacts/$name
  mkdir -p "$corpus" "$artifacts"
  # New inputs go to a scratch corpus; the seeds in the repository stay as committed.
  "$out/$program" -max_total_time="$FUZZ_SECONDS" -seed="$FUZZ_SEED" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" \
    >"$out/runs/$name/log" 2>&1 &
  names+=("$name")
  pids+=("$!")
done <"$out/targets.txt"

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/runs/$name/log" | grep -o '[0-9]*$' || true)
    echo "fuzz $name: passed (${runs:-?} runs in ${FUZZ_SECONDS}s)"
  else
    failed=1
    echo "fuzz $name: FAILED; log $out/runs/$name/log"
    grep -A40 -m1 -E '==[0-9]+==ERROR|runtime error|fuzz: check failed|ERROR: libFuzzer|deadly signal' \
      "$out/runs/$name/log" | head -60 || tail -40 "$out/runs/$name/log"
    ls -1 "$out/artifacts/$name"
  fi
done
exit $failed
