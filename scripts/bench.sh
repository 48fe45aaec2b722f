#!/usr/bin/env bash
# Installs what is needed, builds the benchmarks (Release) and the open-data
# set, runs every benchmark with repetitions and prints the table of medians
# and ratios that docs/benchmarks.md shows. Extra arguments go to the
# benchmark program (e.g. --benchmark_filter=FindCityA, or --synthetic to
# use the synthetic set instead of the open-data set).
#
#   bash scripts/bench.sh [xelatlas_bench arguments]
#   bash scripts/bench.sh --instructions [workload ...]
#
# Run it on a quiet machine: timings of a loaded machine say little.
# --instructions counts instead of timing: each workload (default: the
# lookups and FindCityA with their peers; `xelatlas_bench --loop list`
# names them all) runs 20,000 calls under callgrind, and the table gives
# instructions per call, which other work on the machine does not change.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${XELATLAS_BENCH_BUILD_DIR:-build-bench}
REPS=${XELATLAS_BENCH_REPETITIONS:-9}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DXELATLAS_BUILD_TESTS=OFF \
  -DXELATLAS_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" --target xelatlas_bench
DATA_ARGS=()
if [[ " $* " != *" --synthetic "* && " $* " != *" --data "* ]]; then
  DATA_ARGS=(--data "$(bash scripts/build_dataset.sh | tail -n 1)")
fi
if [ "${1:-}" = "--instructions" ]; then
  shift
  LOOPS=("$@")
  if [ "${#LOOPS[@]}" -eq 0 ]; then
    LOOPS=(lookup hinnant abseil lookup-recent hinnant-recent abseil-recent
           findcity-hit sorted-hit findcity-miss sorted-miss)
  fi
  CALLS=20000
  OUT="$BUILD/callgrind"
  mkdir -p "$OUT"
  echo "| workload | instructions per call |"
  echo "|---|---:|"
  for loop in "${LOOPS[@]}"; do
    valgrind --tool=callgrind --callgrind-out-file="$OUT/$loop.out" --collect-atstart=no \
      --toggle-collect='*RunLoop*' "$BUILD/bench/xelatlas_bench" "${DATA_ARGS[@]}" \
      --loop "$loop" --loop-count "$CALLS" >/dev/null 2>&1
    total=$(sed -n 's/^totals: *//p;s/^summary: *//p' "$OUT/$loop.out" | head -n 1)
    echo "| $loop | $((total / CALLS)) |"
  done
  exit 0
fi
"$BUILD/bench/xelatlas_bench" "${DATA_ARGS[@]}" --benchmark_repetitions="$REPS" \
  --benchmark_report_aggregates_only=true --benchmark_out="$BUILD/bench.json" --benchmark_out_format=json "$@"
echo
python3 bench/report.py "$BUILD/bench.json"
echo
# The command-line tool's batch conversion against Python csv+zoneinfo.
bash scripts/bench_batch.sh "$BUILD"
