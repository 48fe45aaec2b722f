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
if [ ! -x "$BUILD/tools/cli/xelatlas" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target xelatlas_cli >&2
fi
DATA=$(bash scripts/build_dataset.sh --build-dir "$BUILD" | tail -n 1)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
/usr/bin/python3 bench/batch_rows.py "$DATA" "$ROWS" "$WORK/rows.csv" "$WORK/zones.tsv"

seconds() {  # wall seconds of a command
  local start=$EPOCHREALTIME
  "$@"
  awk -v a="$start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.3f", b - a }'
}
tool=$(seconds sh -c "'$BUILD/tools/cli/xelatlas' --data '$DATA' --personal '$WORK' batch '$WORK/rows.csv' \
  > '$WORK/tool.csv' 2> '$WORK/tool.err' || true")
python=$(seconds sh -c "/usr/bin/python3 bench/batch_python.py '$WORK/zones.tsv' < '$WORK/rows.csv' > '$WORK/python.csv'")
answered=$(tail -n 1 "$WORK/tool.err")
awk -v rows="$ROWS" -v t="$tool" -v p="$python" -v note="$answered" 'BEGIN {
  printf "| batch, %d rows (CSV) | xelatlas batch %.0f rows/s (%.2f s) | Python csv+zoneinfo %.0f rows/s (%.2f s) | %.2f | ≥ 3 | %s |\n",
    rows, rows / t, t, rows / p, p, p / t, (p / t >= 3 ? "yes" : "**no**")
  printf "\n(tool: %s)\n", note
}'
