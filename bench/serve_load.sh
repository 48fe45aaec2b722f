#!/usr/bin/env bash
# Load figures of `xelatlas serve` with wrk (Debian), loopback only, bounded
# in time: requests per second and p50/p99 latency of find, time and the
# GeoNames search at 1, 8 and 64 connections, next to the same server's
# empty handler (the embedded-asset route, which takes no lock and calls no
# library: the style sheet, 1.6 kB) measured in the same run. Not run by the
# tests.
#   bash bench/serve_load.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
SECONDS_EACH=${2:-5}
TOOL="$BUILD/tools/cli/xelatlas"
DATA=${XELATLAS_DATA:-tools/builder/cache/dataset}
LOG=$(mktemp)
WORKERS=${XELATLAS_SERVE_WORKERS:-4}
"$TOOL" serve --port 0 --data "$DATA" --workers "$WORKERS" --threads 64 2>"$LOG" &
PID=$!
trap 'kill -TERM $PID 2>/dev/null || true; wait $PID 2>/dev/null || true; rm -f "$LOG"' EXIT
for _ in $(seq 200); do grep -q 'http://' "$LOG" && break; sleep 0.1; done
PORT=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$LOG" | head -1)
BASE="http://127.0.0.1:$PORT"
declare -A PATHS=(
  [empty]="/assets/style.css"
  [find]="/v1/find?q=Springfield,%20Sangamon,%20IL"
  [time]="/v1/time?place=Chicago,%20IL&date=1944-07-01&time=12:00"
  [searchJSON]="/searchJSON?q=Ulm,%20Germany&maxRows=1"
  [complete]="/v1/complete?q=Spri&limit=10"
)
echo "| endpoint | connections | requests/s | p50 | p99 | errors |"
echo "|---|---:|---:|---:|---:|---:|"
for name in empty find time complete searchJSON; do
  for c in 1 8 64; do
    out=$(wrk -t "$(( c < 4 ? c : 4 ))" -c "$c" -d "${SECONDS_EACH}s" --latency "$BASE${PATHS[$name]}")
    rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
    p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
    p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
    errs=$(awk '/Non-2xx|Socket errors/ {s = s $0 "; "} END {print (s == "" ? "0" : s)}' <<<"$out")
    echo "| $name | $c | $rps | $p50 | $p99 | $errs |"
  done
done
