#!/usr/bin/env bash
# The main job: installs what is needed, builds the library and its tools,
# builds the bundled open-data set (cached after the first run), and runs the
# command-line tool on it. With arguments, runs the tool with them; without,
# shows a short demonstration of its subcommands.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${XELATLAS_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD" --parallel --target xelatlas_cli xelatlas-build >/dev/null
DATA=$(bash scripts/build_dataset.sh --build-dir "$BUILD" | tail -n 1)
export XELATLAS_DATA="$DATA"
TOOL="$BUILD/tools/cli/xelatlas"

if [ "$#" -gt 0 ]; then
  exec "$TOOL" "$@"
fi

# A personal atlas of the demonstration's own, so the user's is not touched.
PERSONAL=$(mktemp -d)
trap 'rm -rf "$PERSONAL"' EXIT
show() {
  echo
  echo "\$ xelatlas $*"
  "$TOOL" --personal "$PERSONAL" "$@" || true
}
show info
show find "Springfield, Sangamon, IL"
show time "Chicago, IL" 1944-07-01 12:00
show time "Paris, FRA" 1944-07-01
show changes "Paris, FRA" --until 1920
show changes "Chicago, IL" --until 1920 --utc
show find "Springfeld, IL"
show find "Tbilisi, Georgia"
show near 48.8566 2.3522 --limit 3
show batch examples/births.csv
echo
echo "\$ xelatlas changes \"Chicago, IL\" --until 1950 --svg $BUILD/chicago.svg >/dev/null"
"$TOOL" --personal "$PERSONAL" changes "Chicago, IL" --until 1950 --svg "$BUILD/chicago.svg" >/dev/null &&
  echo "(a step chart of Chicago's UTC offset through time: $BUILD/chicago.svg)"
show soundex "Springfeld | IL"
show counties DC
show cities FRA --limit 5
show zones
show personal add "Grandma's farm" --like "Urbana, Champaign, IL"
show personal list
show personal delete "Grandma's farm"
show --json find "Zürich, CHE"
