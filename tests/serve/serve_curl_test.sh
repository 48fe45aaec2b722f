#!/usr/bin/env bash
# curl against xelatlas serve on a writer-made set: status codes, types and
# a few answers, as a shell host sees them.  serve_curl_test.sh TOOL DATA_DIR
set -euo pipefail
TOOL=$1 DATA=$2
LOG=$(mktemp)
"$TOOL" serve --port 0 --data "$DATA" 2>"$LOG" &
PID=$!
trap 'kill -TERM $PID 2>/dev/null || true; wait $PID 2>/dev/null || true; rm -f "$LOG"' EXIT
for _ in $(seq 100); do grep -q 'http://' "$LOG" && break; sleep 0.1; done
PORT=$(sed -n 's|.*http://127.0.0.1:\([0-9]*\)/.*|\1|p' "$LOG" | head -1)
[ -n "$PORT" ] || { echo "serve did not start"; cat "$LOG"; exit 1; }
BASE="http://127.0.0.1:$PORT"
fails=0 passes=0
check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then passes=$((passes + 1)); else echo "FAIL $1: expected [$2], got [$3]"; fails=$((fails + 1)); fi
}
code() { curl -s -o /dev/null -w '%{http_code}' "$@"; }
check healthz 200 "$(code "$BASE/healthz")"
check page-type "text/html; charset=utf-8" "$(curl -s -o /dev/null -w '%{content_type}' "$BASE/")"
check unknown 404 "$(code "$BASE/no/such/path")"
check bad-lat 400 "$(code "$BASE/v1/near?lat=x&lng=1")"
check long-url 414 "$(code "$BASE/v1/find?q=$(head -c 6000 /dev/zero | tr '\0' a)")"
check big-body 413 "$(head -c 9000000 /dev/zero | tr '\0' a | code -X POST --data-binary @- "$BASE/v1/batch")"
check find "Sangamon" "$(curl -s --get --data-urlencode 'q=Springfield, IL' "$BASE/v1/find" | python3 -c 'import json,sys; print(json.load(sys.stdin)["place"]["county"])')"
check batch-csv "$(printf 'place,datetime\n"Chicago, IL",1944-07-01 12:00\n' | "$TOOL" --data "$DATA" batch - --format csv 2>/dev/null)" \
  "$(printf 'place,datetime\n"Chicago, IL",1944-07-01 12:00\n' | curl -s -X POST -H 'Content-Type: text/csv' --data-binary @- "$BASE/v1/batch")"
check no-cors "" "$(curl -s -D - -o /dev/null -H 'Origin: http://x.test' "$BASE/healthz" | grep -i '^access-control' || true)"
kill -TERM $PID
wait $PID && status=0 || status=$?
check sigterm-status 0 "$status"
trap 'rm -f "$LOG"' EXIT
echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]
