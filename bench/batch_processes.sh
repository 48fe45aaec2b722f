#!/usr/bin/env bash
# Aggregate throughput of `xelatlas batch` run as N processes side by side
# (the library keeps one state per process, so a host scales by a pool of
# processes): N = 1, 2, 4, ... up to the machine's cores, each process
# converting its own copy of the same ROWS-row file as
# scripts/bench_batch.sh draws it. Prints a table: processes, wall seconds
# of the slowest, aggregate rows/s, rows/s per process, load average before.
#
#   bash bench/batch_processes.sh [BUILD_DIR] [ROWS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build-bench}
ROWS=${2:-100000}
TOOL="$BUILD/tools/cli/xelatlas"
[ -x "$TOOL" ] || { echo "no $TOOL: build xelatlas_cli first" >&2; exit 2; }
DATA=$(bash scripts/build_dataset.sh --build-dir "$BUILD" | tail -n 1)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
/usr/bin/python3 bench/batch_rows.py "$DATA" "$ROWS" "$WORK/rows.csv" "$WORK/zones.tsv"
CORES=$(nproc)
echo "| processes | wall (s) | aggregate rows/s | rows/s per process | load average before |"
echo "|---:|---:|---:|---:|---|"
n=1
while [ "$n" -le "$CORES" ]; do
  load=$(cut -d' ' -f1 /proc/loadavg)
  start=$(date +%s.%N)
  for i in $(seq "$n"); do
    "$TOOL" --data "$DATA" --personal "$WORK" batch "$WORK/rows.csv" > "$WORK/out$i.csv" 2>/dev/null &
  done
  wait
  end=$(date +%s.%N)
  awk -v n="$n" -v rows="$ROWS" -v s="$start" -v e="$end" -v load="$load" 'BEGIN {
    w = e - s; printf "| %d | %.2f | %.0f | %.0f | %s |\n", n, w, n * rows / w, rows / w, load }'
  if [ "$n" -lt "$CORES" ] && [ $((n * 2)) -gt "$CORES" ]; then n=$CORES; else n=$((n * 2)); fi
done
