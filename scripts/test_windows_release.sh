#!/usr/bin/env bash
# Makes the Windows release folder from a cross-built DLL and checks it the
# way a host developer uses it:
#   - xelatlas.def lists the header's functions under their decorated names
#     and the C interface's under their plain names;
#   - xelatlas.lib gives Microsoft's linker (lld-link) every one of them: a
#     DLL referring to all functions imports exactly those names, and a
#     program built for the msvc target runs on it under Wine;
#   - the example host (examples/host/main.cpp) links with MinGW against
#     libxelatlas.dll.a alone and imports decorated names only; the C host
#     of the C interface (tests/hosts/c/main.c) links so too and imports
#     plain C names only;
#   - under Wine it runs on a writer-made data set and gives the expected
#     answer. 32-bit Wine runs natively or, where the kernel refuses 32-bit
#     programs, under qemu-i386 (windows_wine32.sh); where it can run neither
#     way the i686 hosts are linked and checked, not run (set
#     XELATLAS_REQUIRE_WINE32=1 to fail instead).
#
# Usage: test_windows_release.sh <arch> <windows build folder> <release folder>
#                                <wine prefix> <write_fixture> <work folder>
# Exit 77 (skipped) when the cross-compiler is not installed.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/windows_wine32.sh"
[ "$#" = 6 ] || { echo "usage: test_windows_release.sh <arch> <build> <release> <prefix> <write_fixture> <work>" >&2; exit 2; }
arch="$1" build="$2" release="$3" prefix="$4" write_fixture="$5" work="$6"
triple="$arch-w64-mingw32"

cxx="$(command -v "$triple-g++-win32" || command -v "$triple-g++" || true)"
if [ -z "$cxx" ]; then
  echo "test_windows_release.sh: $triple-g++ is not installed" >&2
  exit 77
fi
if [ ! -f "$build/xelatlas.dll" ]; then
  echo "test_windows_release.sh: $build holds no xelatlas.dll" >&2
  exit 1
fi

XELATLAS_RELEASE_NO_BUILD=1 bash "$root/scripts/windows_release.sh" "$release" "$arch" "$build"

rm -rf "$work"
mkdir -p "$work"
work="$(cd "$work" && pwd)"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

for f in xelatlas.dll xelatlas.h xelatlas_c.h xelatlas_export.h xelatlas.def libxelatlas.dll.a xelatlas.lib api.md README.txt; do
  [ -s "$release/$f" ] || fail "the release lacks $f"
done
if [ -f "$root/tools/builder/cache/dataset/xelua.dat" ]; then
  for f in xelua.dat xelia.dat xeltt.dat ATTRIBUTION; do
    cmp -s "$root/tools/builder/cache/dataset/$f" "$release/data/$f" || fail "data/$f is not the bundled data set's"
  done
fi

# Imports from xelatlas.dll of a PE file, one name a line, sorted.
dll_imports() {
  llvm-objdump -p "$1" | awk '
    /DLL Name:/ { t = ($NF == "xelatlas.dll"); next }
    t && /Hint\/Ord/ { next }
    t && NF == 2 && $1 ~ /^[0-9]+$/ { print $2; next }
    t && NF == 0 { t = 0 }' | LC_ALL=C sort
}

XEL_ARCH="$arch" bash "$root/scripts/gen_def.sh" names >"$work/names"
XEL_ARCH="$arch" bash "$root/scripts/gen_def.sh" c-names >"$work/c-names"
LC_ALL=C sort "$work/names" "$work/c-names" >"$work/all-names"
grep -E '^  [?]' "$release/xelatlas.def" | sed 's/^  //' | LC_ALL=C sort >"$work/def-names"
diff -u "$work/names" "$work/def-names" >&2 || fail "xelatlas.def differs from the header's names (- header, + def)"
grep -E '^  xel_' "$release/xelatlas.def" | sed 's/^  //' | LC_ALL=C sort >"$work/def-c-names"
diff -u "$work/c-names" "$work/def-c-names" >&2 || fail "xelatlas.def differs from the C interface's names (- header, + def)"

# Microsoft's import library: every name and its __imp_ pointer (a C name
# of a 32-bit library carries the COFF underscore).
c_prefix=""
[ "$arch" = i686 ] && c_prefix="_"
llvm-nm "$release/xelatlas.lib" | awk -v c="$c_prefix" '$2 == "T" && $3 ~ /^__imp_/ {
    sub(/^__imp_/, "", $3); if (c != "" && substr($3, 1, 1) == c) $3 = substr($3, 2); print $3 }' |
  LC_ALL=C sort >"$work/lib-names"
diff -u "$work/all-names" "$work/lib-names" >&2 ||
  fail "xelatlas.lib does not hold the headers' names (- headers, + lib)"

if command -v lld-link >/dev/null 2>&1 && command -v clang++ >/dev/null 2>&1; then
  case "$arch" in i686) machine=x86 ;; *) machine=x64 ;; esac
  XEL_ARCH="$arch" bash "$root/scripts/gen_def.sh" xmacro >"$work/exports.inc"
  XEL_ARCH="$arch" bash "$root/scripts/gen_def.sh" c-xmacro >"$work/c_exports.inc"
  cat >"$work/refs.cpp" <<'EOF'
#include "xelatlas.h"
#include "xelatlas_c.h"
#define XEL_EXPORT(name, decorated) reinterpret_cast<void*>(&::name),
#define XEL_C_EXPORT(name) reinterpret_cast<void*>(&::name),
extern "C" __declspec(dllexport) void* xelRef(int i) {
  void* refs[] = {
#include "exports.inc"
#include "c_exports.inc"
  };
  return refs[i];
}
EOF
  clang++ --target="$arch-pc-windows-msvc" -std=c++17 -O1 -I"$release" -I"$work" -c "$work/refs.cpp" -o "$work/refs.obj"
  if lld-link -nologo -dll -noentry -nodefaultlib -machine:"$machine" -out:"$work/refs.dll" \
       "$work/refs.obj" "$release/xelatlas.lib" >"$work/lld-link.log" 2>&1; then
    dll_imports "$work/refs.dll" >"$work/msvc-imports"
    diff -u "$work/all-names" "$work/msvc-imports" >&2 ||
      fail "a DLL linked against xelatlas.lib does not import the headers' names (- headers, + imported)"
  else
    cat "$work/lld-link.log" >&2
    fail "lld-link cannot link against xelatlas.lib"
  fi
  # A program as Microsoft's tool chain makes one, without a C runtime.
  clang++ --target="$arch-pc-windows-msvc" -std=c++17 -O1 -fno-stack-protector -fno-exceptions -I"$release" \
    -c "$root/tests/windows/release_msvc_host.cpp" -o "$work/msvc_host.obj"
  if ! lld-link -nologo -entry:xelReleaseHostStart -subsystem:console -nodefaultlib -safeseh:no \
       -machine:"$machine" -out:"$work/msvc_host.exe" "$work/msvc_host.obj" "$release/xelatlas.lib" \
       "/usr/$triple/lib/libkernel32.a" >"$work/lld-link-host.log" 2>&1; then
    cat "$work/lld-link-host.log" >&2
    fail "lld-link cannot link a program against xelatlas.lib"
  fi
else
  echo "lld-link or clang++ missing: xelatlas.lib checked by its symbols only"
fi

# The example host against the MinGW import library.
"$cxx" -std=c++17 -O1 -I"$release" -o "$work/host.exe" "$root/examples/host/main.cpp" \
  "$release/libxelatlas.dll.a" -static
dll_imports "$work/host.exe" >"$work/host-imports"
[ -s "$work/host-imports" ] || fail "host.exe imports nothing from xelatlas.dll"
LC_ALL=C comm -13 "$work/names" "$work/host-imports" >"$work/host-unknown"
[ -s "$work/host-unknown" ] && fail "host.exe imports names xelatlas.dll does not export: $(tr '\n' ' ' <"$work/host-unknown")"

# A C host of the C interface against the same import library: it includes
# xelatlas_c.h alone, as a C compiler sees it.
cc="$(command -v "$triple-gcc-win32" || command -v "$triple-gcc" || true)"
if [ -n "$cc" ]; then
  "$cc" -std=c99 -O1 -Wall -Wextra -pedantic -Werror -I"$release" -o "$work/c_host.exe" \
    "$root/tests/hosts/c/main.c" "$release/libxelatlas.dll.a" -static
  dll_imports "$work/c_host.exe" >"$work/c-host-imports"
  [ -s "$work/c-host-imports" ] || fail "c_host.exe imports nothing from xelatlas.dll"
  LC_ALL=C comm -13 "$work/c-names" "$work/c-host-imports" >"$work/c-host-unknown"
  [ -s "$work/c-host-unknown" ] &&
    fail "c_host.exe imports names that are not the C interface's: $(tr '\n' ' ' <"$work/c-host-unknown")"
else
  echo "$triple-gcc missing: the C host is not built"
fi

route="$(wine32_route)"
run_host=1
if [ "$arch" = i686 ]; then
  case "$route" in
    native) echo "32-bit Wine runs natively" ;;
    qemu) echo "32-bit Wine runs under qemu-i386" ;;
    *)
      echo "i686 hosts linked and checked, not run: 32-bit Wine cannot run here: ${route#none: }"
      [ "${XELATLAS_REQUIRE_WINE32:-0}" = 1 ] && fail "32-bit Wine is required"
      run_host=0
      ;;
  esac
fi
if [ "$route" = qemu ] && [ "$run_host" = 1 ]; then wine32_prepare_qemu "$prefix"; fi
wine="$(wine32_command "$arch" "$prefix" "$route")"
if [ "$run_host" = 1 ]; then
  [ -d "$prefix/drive_c/windows" ] || { echo "no Wine prefix at $prefix" >&2; exit 1; }
  export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
  unset DISPLAY || true
  wine_server_for_script "$(wine32_command x86_64 "$prefix" "$route")"
  mkdir -p "$work/data" "$work/run"
  "$write_fixture" "$work/data"
  cp "$work/host.exe" "$release/xelatlas.dll" "$work/run/"
  data_win="Z:$(printf '%s' "$work/data" | tr '/' '\\')\\"
  set +e
  start=$SECONDS
  (cd "$work/run" && timeout 300 "$wine" host.exe "$data_win" "Chicago, Cook, IL" 1918 7 1 12 0) >"$work/host.raw" 2>"$work/host.err"
  rc=$?
  set -e
  echo "wine $arch host.exe: $((SECONDS - start)) s"
  tr -d '\r' <"$work/host.raw" >"$work/host.txt"
  cat "$work/host.txt"
  [ "$rc" = 0 ] || { cat "$work/host.err" >&2; fail "host.exe exited with $rc under Wine"; }
  grep -qE '^clock type 1, zone 5400, CDT *$' "$work/host.txt" || fail "host.exe did not answer 'clock type 1, zone 5400, CDT'"

  if [ -f "$work/c_host.exe" ]; then
    cp "$work/c_host.exe" "$work/run/"
    mkdir -p "$work/c-personal"
    personal_win="Z:$(printf '%s' "$work/c-personal" | tr '/' '\\')\\"
    set +e
    start=$SECONDS
    (cd "$work/run" && timeout 300 "$wine" c_host.exe "$data_win" "$personal_win") >"$work/c-host.raw" 2>"$work/c-host.err"
    rc=$?
    set -e
    echo "wine $arch c_host.exe: $((SECONDS - start)) s"
    tr -d '\r' <"$work/c-host.raw" >"$work/c-host.txt"
    cat "$work/c-host.txt"
    [ "$rc" = 0 ] || { cat "$work/c-host.err" >&2; fail "c_host.exe (the C interface through libxelatlas.dll.a) exited with $rc under Wine"; }
  fi

  if [ -f "$work/msvc_host.exe" ]; then
    cp "$work/msvc_host.exe" "$work/run/"
    cp -r "$work/data" "$work/run/data"
    set +e
    start=$SECONDS
    (cd "$work/run" && timeout 300 "$wine" msvc_host.exe) >/dev/null 2>&1
    rc=$?
    set -e
    echo "wine $arch msvc_host.exe: $((SECONDS - start)) s"
    if [ "$rc" = 0 ]; then
      echo "msvc_host.exe (linked against xelatlas.lib): answered CDT"
    else
      fail "msvc_host.exe (linked against xelatlas.lib) exited with $rc under Wine"
    fi
  fi
fi

[ "$status" = 0 ] && echo "release folder $release ($arch) serves MinGW and Microsoft hosts"
exit "$status"
