#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ (or $FUZZ_BUILD_DIR) with clang and runs each
# for FUZZ_SECONDS (30 by default), starting from its seeds under fuzz/corpus/. Each target is
# one process on one core: FUZZ_JOBS of them (the cores, by default) run at a time, the next
# starting as one ends, so the run takes about targets / cores x FUZZ_SECONDS.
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

FUZZ_JOBS=${FUZZ_JOBS:-$(nproc)}
[ "$FUZZ_JOBS" -ge 1 ] 2>/dev/null || FUZZ_JOBS=1

# One target's run; its exit status goes to a file beside its log.
run_target() {
  local program=$1 seeds=$2 name=${1#fuzz_}
  local corpus=$out/runs/$name/corpus artifacts=$out/artifacts/$name
  mkdir -p "$corpus" "$artifacts"
  # New inputs go to a scratch corpus; the seeds in the repository stay as committed.
  local status=0
  "$out/$program" -max_total_time="$FUZZ_SECONDS" -seed="$FUZZ_SEED" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" \
    >"$out/runs/$name/log" 2>&1 || status=$?
  echo "$status" >"$out/runs/$name/status"
}

names=()
started=$(date +%s)
while read -r program seeds; do
  [ -n "$program" ] || continue
  # At most FUZZ_JOBS at once: wait for one to end before starting the next.
  while [ "$(jobs -rp | wc -l)" -ge "$FUZZ_JOBS" ]; do
    wait -n || true
  done
  mkdir -p "$out/runs/${program#fuzz_}"
  run_target "$program" "$seeds" &
  names+=("${program#fuzz_}")
done <"$out/targets.txt"
wait

failed=0
for name in "${names[@]}"; do
  status=$(cat "$out/runs/$name/status" 2>/dev/null || echo 1)
  if [ "$status" = 0 ]; then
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
echo "fuzz: ${#names[@]} targets, $FUZZ_JOBS at a time, in $(( $(date +%s) - started ))s"
exit $failed
