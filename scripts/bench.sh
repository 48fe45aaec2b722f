#!/usr/bin/env bash
# Installs what is needed, builds the benchmarks (Release) and the open-data
# set, runs every benchmark with repetitions and prints the table of medians
# and ratios that docs/benchmarks.md shows. Extra arguments go to the
# benchmark program (e.g. --benchmark_filter=FindCityA, or --synthetic to
# use the synthetic set instead of the open-data set).
#
#   bash scripts/bench.sh [xelatlas_bench arguments]
#
# Run it on a quiet machine: timings of a loaded machine say little.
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
"$BUILD/bench/xelatlas_bench" "${DATA_ARGS[@]}" --benchmark_repetitions="$REPS" \
  --benchmark_report_aggregates_only=true --benchmark_out="$BUILD/bench.json" --benchmark_out_format=json "$@"
echo
python3 bench/report.py "$BUILD/bench.json"
echo
# The command-line tool's batch conversion against Python csv+zoneinfo.
bash scripts/bench_batch.sh "$BUILD"
