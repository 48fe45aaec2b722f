#!/usr/bin/env bash
# Builds and runs a host program against the build tree, once through its
# CMake package file (find_package(xelatlas CONFIG)) and once through its
# pkg-config file; both must give the library and header of the build.
#
#   build_tree_host.sh BUILD_DIR WORK_DIR CXX
set -euo pipefail
BUILD="$1"
WORK="$2"
CXX="$3"
HERE="$(cd "$(dirname "$0")" && pwd)"
EXPECTED="UTC-05:00 4500 47"
rm -rf "$WORK"
mkdir -p "$WORK/cmake-host"

cat > "$WORK/cmake-host/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(build_tree_host CXX)
set(CMAKE_CXX_STANDARD 17)
find_package(xelatlas CONFIG REQUIRED PATHS "$BUILD" NO_DEFAULT_PATH)
add_executable(host "$HERE/build_tree_host.cpp")
target_link_libraries(host PRIVATE xelatlas::xelatlas)
CMAKE
cmake -S "$WORK/cmake-host" -B "$WORK/cmake-host/build" -DCMAKE_CXX_COMPILER="$CXX" >/dev/null
cmake --build "$WORK/cmake-host/build" >/dev/null
got="$("$WORK/cmake-host/build/host")"
if [ "$got" != "$EXPECTED" ]; then
  echo "CMake host printed \"$got\", expected \"$EXPECTED\"" >&2
  exit 1
fi
echo "CMake package of the build tree: $got"

flags="$(PKG_CONFIG_PATH="$BUILD" pkg-config --cflags --libs xelatlas)"
# shellcheck disable=SC2086
"$CXX" -std=c++17 -o "$WORK/pc-host" "$HERE/build_tree_host.cpp" $flags
got="$("$WORK/pc-host")"
if [ "$got" != "$EXPECTED" ]; then
  echo "pkg-config host printed \"$got\", expected \"$EXPECTED\"" >&2
  exit 1
fi
echo "pkg-config file of the build tree: $got"
