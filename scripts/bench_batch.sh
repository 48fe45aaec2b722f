#!/usr/bin/env bash
# The batch benchmark: `xelatlas batch` against a Python script (Debian's
# /usr/bin/python3, csv and zoneinfo) doing the same conversion, on one
# 1,000,000-row file of random places of the bundled set and random local
# moments, one after the other in one run. Prints the benchmark table's row.
#
#   bash scripts/bench_batch.sh [BUILD_DIR] [ROWS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-${XELATLAS_BENCH_BUILD_DIR:-build-bench}}
ROWS=${2:-1000000}
# Always configured as Release and brought up to date: a stale tool would be
# measured otherwise.
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD" --target xelatlas_cli >&2
DATA=$(bash scripts/build_dataset.sh --build-dir "$BUILD" | tail -n 1)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
NEAR_ROWS=$((ROWS / 10))
/usr/bin/python3 bench/batch_rows.py "$DATA" "$ROWS" "$WORK/rows.csv" "$WORK/zones.tsv"
/usr/bin/python3 bench/batch_rows.py "$DATA" "$NEAR_ROWS" "$WORK/unused.csv" "$WORK/unused.tsv" "$WORK/coords.csv"

# "wall cpu" seconds of a command (cpu: user + system of it and its children).
measure() {
  local TIMEFORMAT='%R %U %S'
  { time "$@" ; } 2>&1 | awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }'
}
read -r tool_wall tool_cpu < <(measure sh -c "'$BUILD/tools/cli/xelatlas' --data '$DATA' --personal '$WORK' \
  batch '$WORK/rows.csv' > '$WORK/tool.csv' 2> '$WORK/tool.err' || true")
read -r py_wall py_cpu < <(measure sh -c "/usr/bin/python3 bench/batch_python.py '$WORK/zones.tsv' \
  < '$WORK/rows.csv' > '$WORK/python.csv'")
# Positions instead of place texts: the k-d tree, built once, per row.
read -r near_wall near_cpu < <(measure sh -c "'$BUILD/tools/cli/xelatlas' --data '$DATA' --personal '$WORK' \
  batch '$WORK/coords.csv' > '$WORK/near.csv' 2>/dev/null || true")
read -r index_wall index_cpu < <(measure sh -c "'$BUILD/tools/cli/xelatlas' --data '$DATA' --personal '$WORK' \
  near 0 0 > /dev/null 2>&1")
summary=$(tail -n 1 "$WORK/tool.err")
# The ratio is taken on CPU time, which a loaded machine disturbs less.
awk -v rows="$ROWS" -v tw="$tool_wall" -v tc="$tool_cpu" -v pw="$py_wall" -v pc="$py_cpu" -v note="$summary" \
    -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "| batch, %d rows (CSV) | %.0f rows/s (%.2f s CPU, %.2f s wall) | %.0f rows/s (%.2f s CPU, %.2f s wall) | %.2f | ≥ 3 | %s |\n",
    rows, rows / tc, tc, tw, rows / pc, pc, pw, pc / tc, (pc / tc >= 3 ? "yes" : "**no**")
  printf "\n(tool: %s; load average %s)\n", note, load
}'
awk -v rows="$NEAR_ROWS" -v nc="$near_cpu" -v nw="$near_wall" -v ic="$index_cpu" 'BEGIN {
  printf "\nbatch by position, %d rows: %.0f rows/s (%.2f s CPU, %.2f s wall); one run of near (load, k-d tree of every place, one query): %.3f s CPU\n",
    rows, rows / nc, nc, nw, ic
}'
