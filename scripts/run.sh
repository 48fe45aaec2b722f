#!/usr/bin/env bash
# Installs what is needed, builds the library and its tools, and runs the
# command-line tool on the bundled data set. Arguments are passed to the tool.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${XELATLAS_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DXELATLAS_BUILD_TESTS=OFF >/dev/null
cmake --build "$BUILD" --parallel >/dev/null
if [ "$#" -eq 0 ]; then
  set -- find "Springfield, Sangamon, IL"
fi
exec "$BUILD/tools/cli/xelatlas" "$@"
