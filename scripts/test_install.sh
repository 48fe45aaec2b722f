#!/usr/bin/env bash
# Installs a built tree into a temporary prefix and builds the example host
# against it through find_package and through pkg-config, then runs both.
#   test_install.sh BUILD_DIR WRITE_FIXTURE CXX
set -euo pipefail
build=$1
write_fixture=$2
cxx=$3
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for h in xelatlas.h xelatlas_c.h xelatlas_export.h; do test -f "$work/prefix/include/$h"; done
so=$(ls "$work"/prefix/lib*/libxelatlas.so.1 2>/dev/null || ls "$work"/prefix/lib/*/libxelatlas.so.1)
readelf -d "$so" | grep -q 'SONAME.*libxelatlas.so.1'

mkdir -p "$work/data"
"$write_fixture" "$work/data"
expect="clock type 1, zone 5400, CDT"

# CMake package.
cmake -S "$src/examples/host" -B "$work/host-cmake" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/host-cmake" >/dev/null
out=$(LD_LIBRARY_PATH=$(dirname "$so") "$work/host-cmake/host" "$work/data" "Chicago, Cook, IL" 1918 7 1 12 0)
echo "$out"
grep -q "$expect" <<<"$out"

# pkg-config.
pcdir=$(dirname "$(find "$work/prefix" -name xelatlas.pc | head -n1)")
flags=$(PKG_CONFIG_PATH="$pcdir" pkg-config --cflags --libs xelatlas)
"$cxx" -std=c++17 -o "$work/host-pc" "$src/examples/host/main.cpp" $flags
out=$(LD_LIBRARY_PATH=$(dirname "$so") "$work/host-pc" "$work/data" "Chicago, Cook, IL" 1918 7 1 12 0)
grep -q "$expect" <<<"$out"
echo "installed library serves both hosts"
