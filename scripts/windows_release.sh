#!/usr/bin/env bash
# Makes the Windows release folder for host developers.
#
# Usage: scripts/windows_release.sh <output folder> [i686|x86_64] [build folder]
#   i686 (default) is the shipped 32-bit DLL; x86_64 the 64-bit build of the
#   same sources. The DLL is built by scripts/windows_build.sh in the build
#   folder (default: <output folder>.build), which is kept for the next run.
#   XELATLAS_RELEASE_NO_BUILD=1 takes the DLL the build folder holds as it is
#   (the test suite, whose build step has just made it).
#
# The folder holds:
#   xelatlas.dll        the library
#   xelatlas.h          the header of the 58 exports
#   xelatlas_c.h        the header of the UTF-8 C interface
#   xelatlas_export.h   the export macros both headers include
#   xelatlas.def        the DLL's export names (Microsoft's decorated names,
#                       then the C interface's plain names)
#   libxelatlas.dll.a   import library for MinGW hosts: the names MinGW's
#                       compiler gives the header's functions, each bound to
#                       the decorated name the DLL exports, and the C
#                       interface's names
#   xelatlas.lib        import library for Microsoft's linker (llvm-dlltool)
#   data/               the bundled data set (XELATLAS_RELEASE_DATA, default
#                       tools/builder/cache/dataset), when it has been built
#   api.md, README.txt
# Exits 77 when the cross-compiler is not installed.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?usage: windows_release.sh <output folder> [i686|x86_64] [build folder]}"
out="${out%/}"
arch="${2:-i686}"
build="${3:-$out.build}"
prefix="$arch-w64-mingw32"

case "$arch" in
  i686) gnu_machine=i386 llvm_machine=i386 bits=32 ;;
  x86_64) gnu_machine=i386:x86-64 llvm_machine=i386:x86-64 bits=64 ;;
  *)
    echo "windows_release.sh: unknown architecture $arch (i686 or x86_64)" >&2
    exit 2
    ;;
esac

dlltool="$(command -v "$prefix-dlltool" || true)"
llvm_dlltool="$(command -v llvm-dlltool || true)"
if ! command -v "$prefix-g++" >/dev/null 2>&1 && ! command -v "$prefix-g++-win32" >/dev/null 2>&1; then
  echo "windows_release.sh: $prefix-g++ is not installed (scripts/setup.sh installs it)" >&2
  exit 77
fi
if [ -z "$dlltool" ] || [ -z "$llvm_dlltool" ]; then
  echo "windows_release.sh: $prefix-dlltool and llvm-dlltool are needed" >&2
  exit 2
fi

if [ "${XELATLAS_RELEASE_NO_BUILD:-0}" = 1 ]; then
  if [ ! -f "$build/xelatlas.dll" ]; then
    echo "windows_release.sh: $build holds no xelatlas.dll" >&2
    exit 1
  fi
else
  bash "$root/scripts/windows_build.sh" "$build" "$arch"
fi
build="$(cd "$build" && pwd)"

# The module-definition file the DLL was linked with: "decorated=internal".
if [ "$arch" = i686 ]; then
  link_def="$root/src/platform/win32/entry/xelatlas.def"
else
  link_def="$build/xelatlas-$arch.def"
fi

mkdir -p "$out"
out="$(cd "$out" && pwd)"
rm -rf "$out/data"
rm -f "$out"/{xelatlas.dll,xelatlas.h,xelatlas_c.h,xelatlas_export.h,xelatlas.def,libxelatlas.dll.a,xelatlas.lib,api.md,README.txt}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

awk '$1 ~ /^[?].*=/ { split($1, p, "="); print p[1] "\t" p[2] }' "$link_def" | LC_ALL=C sort >"$work/pairs"
# The C interface: plain names, the same on both sides.
awk '$1 ~ /^xel_[A-Za-z0-9_]*$/ { print $1 }' "$link_def" | LC_ALL=C sort >"$work/c_names"
count="$(wc -l <"$work/pairs")"
c_count="$(wc -l <"$work/c_names")"
if [ "$count" -eq 0 ] || [ "$c_count" -eq 0 ]; then
  echo "windows_release.sh: no exports in $link_def" >&2
  exit 1
fi

cp "$build/xelatlas.dll" "$out/xelatlas.dll"
for header in xelatlas.h xelatlas_c.h xelatlas_export.h; do
  cp "$root/include/$header" "$out/$header"
done
cp "$root/docs/api.md" "$out/api.md"

# What hosts and Microsoft's lib tool read: the exported names alone.
{
  printf '; Exports of xelatlas.dll (%s-bit): the names Microsoft'"'"'s compiler gives the\n' "$bits"
  printf '; functions of xelatlas.h, then the functions of xelatlas_c.h under their C names.\n'
  printf 'LIBRARY xelatlas.dll\n'
  printf 'EXPORTS\n'
  cut -f1 "$work/pairs" | sed 's/^/  /'
  sed 's/^/  /' "$work/c_names"
} >"$out/xelatlas.def"

# A MinGW host calls each function by MinGW's name for it; "name == import"
# makes that symbol import the decorated name (a single "=" would import
# the MinGW name itself, which the DLL does not export).
{
  printf 'LIBRARY xelatlas.dll\n'
  printf 'EXPORTS\n'
  awk -F'\t' '{ printf "  %s == %s\n", $2, $1 }' "$work/pairs"
  sed 's/^/  /' "$work/c_names"
} >"$work/mingw.def"
"$dlltool" -m "$gnu_machine" -D xelatlas.dll -d "$work/mingw.def" -l "$out/libxelatlas.dll.a"

"$llvm_dlltool" -m "$llvm_machine" -D xelatlas.dll -d "$out/xelatlas.def" -l "$out/xelatlas.lib"

data_src="${XELATLAS_RELEASE_DATA:-$root/tools/builder/cache/dataset}"
if [ -f "$data_src/xelua.dat" ]; then
  mkdir -p "$out/data"
  for f in xelua.dat xelia.dat xeltt.dat othernames.dat ATTRIBUTION TZDATA_VERSION; do
    [ -f "$data_src/$f" ] && cp "$data_src/$f" "$out/data/$f"
  done
  data_note="data\\               the bundled data set (current format): pass this folder
                      to SetPathsA, or install it where the library searches
                      (api.md, \"Loading a data set\"); data\\ATTRIBUTION names
                      its sources"
else
  data_note="(no data set)       this release was made without the bundled data set:
                      build it with scripts/build_dataset.sh and make the
                      release again, or use any current-format data set"
fi

if [ "$arch" = i686 ]; then
  arch_note="a 32-bit (x86) DLL; hosts are 32-bit programs"
  mingw_cxx=i686-w64-mingw32-g++
  ms_prompt="an x86 Developer Command Prompt"
else
  arch_note="a 64-bit (x64) DLL; hosts are 64-bit programs"
  mingw_cxx=x86_64-w64-mingw32-g++
  ms_prompt="an x64 Developer Command Prompt"
fi
version="$(sed -nE 's/^project\(xelatlas VERSION ([0-9.]+).*/\1/p' "$root/CMakeLists.txt")"

# Windows line ends: the file is read on Windows.
sed 's/$/\r/' >"$out/README.txt" <<EOF
xelatlas ${version} for Windows, ${arch_note}

Files
  xelatlas.dll        the library; it needs no runtime DLL beyond Windows' own
  xelatlas.h          the header of the C++ functions
  xelatlas_c.h        the header of the C interface (UTF-8, plain C names), for
                      C hosts and other languages
  xelatlas_export.h   the export macros both headers include
  xelatlas.def        the DLL's export names (${count} C++ functions, under the
                      names Microsoft's compiler gives them, e.g.
                      ?GetCityCount@@YAHXZ, and ${c_count} C functions, e.g.
                      xel_read_place)
  libxelatlas.dll.a   import library for MinGW-w64 hosts
  xelatlas.lib        import library for Microsoft's linker
  api.md              the API reference: every function, its results and outputs
  ${data_note}

Building a host (examples/host/main.cpp of the source tree)
  MinGW-w64:
    ${mingw_cxx} -std=c++17 -I release -o host.exe main.cpp release/libxelatlas.dll.a -static
  Microsoft C++ (${ms_prompt}):
    cl /std:c++17 /EHsc /I release main.cpp release\\xelatlas.lib /Fe:host.exe
  Include xelatlas.h (or xelatlas_c.h) as it is; do not define
  XELATLAS_STATIC or XELATLAS_BUILDING in a host. A host that uses
  LoadLibrary instead looks each function up by its name in xelatlas.def.

Running
  Put xelatlas.dll beside host.exe (or on PATH):
    host.exe C:\\path\\to\\release\\data\\ "Springfield, Sangamon, IL" 1976 7 4 12 0

Call the library from one thread at a time. See api.md for buffer sizes, the
text encodings and where the library looks for a data set by itself.
EOF

echo "windows_release.sh: $out ($arch, $count decorated and $c_count C exports)"
