#!/usr/bin/env bash
# Cross-builds xelatlas.dll and the Windows test host with mingw-w64.
#
# Usage: scripts/windows_build.sh <output folder> [i686|x86_64]
#   i686 (default): the shipped 32-bit DLL, exports from src/platform/win32/entry/xelatlas.def.
#   x86_64: the same sources as a 64-bit DLL (exports generated for 64-bit
#           names), for machines whose Wine can run 64-bit programs only.
# Leaves <output>/xelatlas.dll and <output>/xelatlas_host.exe. Exits 77 when
# the cross-compiler is not installed.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?usage: windows_build.sh <output folder> [i686|x86_64]}"
arch="${2:-i686}"
prefix="$arch-w64-mingw32"

cxx="$(command -v "$prefix-g++-win32" || command -v "$prefix-g++" || true)"
if [ -z "$cxx" ]; then
  echo "windows_build.sh: $prefix-g++ is not installed (scripts/setup.sh installs it)" >&2
  exit 77
fi

mkdir -p "$out"
out="$(cd "$out" && pwd)"

def_args=()
if [ "$arch" != i686 ]; then
  XEL_ARCH="$arch" "$root/scripts/gen_def.sh" def >"$out/xelatlas-$arch.def.new"
  # Rewritten only on change, so that the DLL is not relinked for nothing.
  if ! cmp -s "$out/xelatlas-$arch.def.new" "$out/xelatlas-$arch.def" 2>/dev/null; then
    mv "$out/xelatlas-$arch.def.new" "$out/xelatlas-$arch.def"
  else
    rm -f "$out/xelatlas-$arch.def.new"
  fi
  def_args=(-DXELATLAS_DEF_FILE="$out/xelatlas-$arch.def")
fi

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$out/lib/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$out/lib" "${generator[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DXELATLAS_BUILD_TESTS=OFF -DXELATLAS_BUILD_TOOLS=OFF "${def_args[@]}" >/dev/null
fi
cmake --build "$out/lib" --target xelatlas --parallel 2
cp "$out/lib/xelatlas.dll" "$out/xelatlas.dll"

# The host resolves every export by the decorated name the header gives it,
# and every function of the C interface by its plain name.
XEL_ARCH="$arch" "$root/scripts/gen_def.sh" xmacro >"$out/xel_exports.inc"
XEL_ARCH="$arch" "$root/scripts/gen_def.sh" c-xmacro >"$out/xel_c_exports.inc"
"$cxx" -std=c++20 -O1 -Wall -Wextra -static -static-libgcc -static-libstdc++ \
  -DXELATLAS_STATIC -I"$out" -I"$root/include" \
  "$root/tests/windows/scenario.cpp" "$root/tests/windows/host_win32.cpp" \
  -o "$out/xelatlas_host.exe"
echo "windows_build.sh: $out/xelatlas.dll $out/xelatlas_host.exe"
