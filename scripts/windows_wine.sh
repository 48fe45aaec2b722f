#!/usr/bin/env bash
# Runs the Windows test host under Wine and compares its output with the
# same scenario run against the native library.
#
#   windows_wine.sh prefix <prefix folder>
#       Makes the Wine prefix (the slow first start of Wine), once per build
#       folder: a prefix made by the same Wine the same way is kept.
#   windows_wine.sh scenario <prefix folder> <windows build folder> <arch>
#                   <native host> <data-set writer> <work folder>
#       Writes a current and a legacy data set with the native writer, then
#       runs the scenarios on both sides and compares them line for line:
#       attach-empty (nothing to find: the load finds no data set), full (the
#       load finds the current set through "xelatlas.ini" in the Windows
#       folder; both sets are walked; personal atlases are written; last,
#       the C interface's functions on the current set), and,
#       on the Windows side only, the same walk from a thread other than the
#       loader's, in 32-bit with every call made on a stack at 4 mod 16
#       (full-thread-stack4, 64-bit full-thread; its output must equal
#       full's).
#   windows_wine.sh native <native host> <data-set writer> <work folder>
#       The native side alone, with the same checks of a few lines (the
#       sanitizer build runs the scenario this way).
#
# 32-bit Wine runs natively where the kernel allows 32-bit programs and
# under qemu-i386 otherwise (see windows_wine32.sh). Exit 77 (skipped) when
# the cross-compiler is not installed (no build), or when 32-bit Wine can run
# neither way; set XELATLAS_REQUIRE_WINE32=1 to fail instead in that case.
set -euo pipefail

source "$(dirname "$0")/windows_wine32.sh"

export WINEDEBUG=-all
# No Mono or Gecko installer prompts, no desktop menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
unset DISPLAY || true

wine_timeout=300

# Z: is the root of the Unix file system in every Wine prefix.
windows_path() { printf 'Z:%s' "$(printf '%s' "$1" | tr '/' '\\')"; }

# How 32-bit Wine runs here (windows_wine32.sh); the 64-bit programs of the
# qemu route run under the loader folder's wine64 too, so that any 32-bit
# process they start goes through the emulator.
route="$(wine32_route)"

wine_for_arch() {  # arch prefix -> wine command on stdout
  wine32_command "$1" "$2" "$route"
}

# The 64-bit loader makes a prefix that serves both 32- and 64-bit programs.
# It is made once and kept while the same Wine would make it the same way
# (a stamp in the prefix records how); the tests leave nothing in it.
make_prefix() {
  local prefix="$1" wine stamp want
  prefix="$(mkdir -p "$prefix" && cd "$prefix" && pwd)"
  if [ "$route" = qemu ]; then wine32_prepare_qemu "$prefix"; fi
  wine="$(wine_for_arch x86_64 "$prefix")"
  stamp="$prefix/xelatlas-prefix.stamp"
  want="$("$wine" --version 2>&1) ${route%%:*}"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && [ -d "$prefix/drive_c/windows/system32" ]; then
    echo "Wine prefix kept: $prefix ($want)"
    return 0
  fi
  rm -rf "$prefix"
  mkdir -p "$prefix"
  export WINEPREFIX="$prefix"
  local start=$SECONDS
  timeout "$wine_timeout" "$wine" wineboot --init >/dev/null 2>&1 || true
  timeout 60 wineserver -w || true
  if [ ! -d "$prefix/drive_c/windows/system32" ]; then
    echo "windows_wine.sh: Wine did not create the prefix $prefix" >&2
    exit 1
  fi
  if [ "$route" = qemu ] || [ "$route" = native ]; then
    if [ -z "$(ls -A "$prefix/drive_c/windows/syswow64" 2>/dev/null)" ]; then
      echo "windows_wine.sh: the prefix $prefix lacks its 32-bit half (syswow64)" >&2
      exit 1
    fi
  fi
  echo "$want" >"$stamp"
  echo "Wine prefix made in $((SECONDS - start)) s: $prefix ($want)"
}

# Writes the data sets and runs the scenarios against the native library:
# native_side <native host> <writer> <work folder>.
native_side() {
  local native="$1" writer="$2" work="$3"
  mkdir -p "$work/data/current" "$work/data/legacy" "$work/empty" "$work/windir" \
    "$work/native/pcur" "$work/native/pleg"
  "$writer" "$work/data/current" "$work/data/legacy"

  # The POSIX platform layer reads the Windows folder and the registry value
  # from the environment; neither is set for attach-empty.
  (
    cd "$work/empty"
    unset XELATLAS_WINDOWS_DIR XELATLAS_COMMON_FILES_DIR XELATLAS_DRIVE_ROOT
    "$native" - attach-empty >"$work/native-attach-empty.txt"
    printf '[XELATLAS]\r\npath=%s/\r\n' "$work/data/current" >"$work/windir/xelatlas.ini"
    XELATLAS_WINDOWS_DIR="$work/windir" "$native" - full "$work/data/current\\" "$work/data/legacy\\" \
      "$work/native/pcur\\" "$work/native/pleg\\" >"$work/native-full.txt"
  )
}

# Both sides could agree on a wrong answer: a few lines must read so.
# expect_lines <side> checks <side>-*.txt in $work.
expect_lines() {
  local side="$1" status=0
  expect() {  # file, fixed text
    if ! grep -qF -- "$2" "$work/$side-$1"; then
      echo "$side-$1 lacks the line: $2" >&2
      status=1
    fi
  }
  expect attach-empty.txt "attach: countries 0 alternates 0 revision ''"
  expect attach-empty.txt "SetPathsA('', ''): 0"
  expect full.txt "  countries 6 revision '20261216'"
  expect full.txt "SetPathsA: 20"
  expect full.txt "SetPathsW: 10"
  expect full.txt "revision '20261216' | '20261216'"
  expect full.txt "revision '19961120' | '19961120'"
  expect full.txt "find 'Springfield, Sangamon, IL': "
  expect full.txt "soundex 'Sprinfeld|IL': 1 'Springfield' 'Sangamon'"
  expect full.txt "soundex 'Mondreal|CDN': 1 'Montr\xE9al' 'Quebec'"
  expect full.txt "make changes 0/3:"
  # The C interface, reached by its plain names: UTF-8 in and out, a text
  # that is not UTF-8 refused, both readings of a repeated hour, local mean
  # time from the longitude, a buffer too small.
  expect full.txt "xel_set_paths: 20"
  expect full.txt "xel_revision_date: 0 '20261216'"
  expect full.txt "xel_read_place 'Springfield, Sangamon, IL': 0 'Springfield' 'Sangamon' 'Illinois' 'IL' entry 0 city 3 [1002 143880 322140 50 5400 0] lat 143880 lon -322140 "
  expect full.txt "xel_read_place 'Montr\xC3\xA9al, Quebec, Canada': 0 'Montr\xC3\xA9al' 'Quebec' 'Canada' 'CDN' entry 3 city 0 "
  expect full.txt "xel_read_place 'Montr\xE9al, CDN': -20 "
  expect full.txt "  earlier: offset -21476 clock 4 zone 30000 utc -2826943324 '1880-06-01T17:57:56Z' 'UTC-05:57:56' 'LMT'"
  expect full.txt "xel_local_time 1918-10-27 1:30 fold 1: 0 kind 1 chosen 1 library 0 "
  expect full.txt "  later: offset -21600 clock 0 zone 5400 utc -1615134600 '1918-10-27T07:30:00Z' 'UTC-06:00' 'CST'"
  expect full.txt "xel_local_time 1918-03-31 2:30 fold 0: 0 kind 2 chosen 0 library 1 "
  expect full.txt "xel_format_offset: 0 'UTC-05:57:56'"
  expect full.txt "xel_zone_name 5400, 4 bytes: -21"
  return "$status"
}

# The native side alone, for the sanitizer build: native <native host>
# <writer> <work folder>.
run_native() {
  local native="$1" writer="$2" work="$3"
  rm -rf "$work"
  mkdir -p "$work"
  work="$(cd "$work" && pwd)"
  native_side "$native" "$writer" "$work"
  [ -n "$(ls -A "$work/native/pcur")" ] || { echo "no personal atlas file was written" >&2; exit 1; }
  expect_lines native
  echo "native scenarios: $(cat "$work"/native-*.txt | wc -l) lines"
}

run_scenario() {
  local prefix="$1" build="$2" arch="$3" native="$4" writer="$5" work="$6"
  if [ ! -f "$build/xelatlas.dll" ] || [ ! -f "$build/xelatlas_host.exe" ]; then
    if ! command -v "$arch-w64-mingw32-g++" >/dev/null 2>&1; then
      echo "windows_wine.sh: no $arch cross-compiler, nothing was built" >&2
      exit 77
    fi
    echo "windows_wine.sh: $build holds no xelatlas.dll and host" >&2
    exit 1
  fi
  if [ "$arch" = i686 ]; then
    case "$route" in
      native) echo "32-bit Wine runs natively" ;;
      qemu) echo "32-bit Wine runs under qemu-i386" ;;
      *)
        echo "windows_wine.sh: 32-bit Wine cannot run here: ${route#none: }" >&2
        [ "${XELATLAS_REQUIRE_WINE32:-0}" = 1 ] && exit 1
        exit 77
        ;;
    esac
  fi
  if [ "$route" = qemu ]; then wine32_prepare_qemu "$prefix"; fi
  local wine
  wine="$(wine_for_arch "$arch" "$prefix")"
  if ! command -v "$wine" >/dev/null 2>&1; then
    echo "windows_wine.sh: $wine is not installed (scripts/setup.sh installs it)" >&2
    exit 1
  fi
  if [ ! -d "$prefix/drive_c/windows" ]; then
    echo "windows_wine.sh: no Wine prefix at $prefix" >&2
    exit 1
  fi
  export WINEPREFIX="$prefix"

  rm -rf "$work"
  mkdir -p "$work/wine/pcur" "$work/wine/pleg"
  work="$(cd "$work" && pwd)"
  native_side "$native" "$writer" "$work"

  # Wine side: the same, with the profile file in the prefix's Windows folder;
  # then the full walk again on another thread (and, 32-bit, with every call
  # on a stack at 4 mod 16), which must print what the plain walk printed.
  # Each Wine process is timed.
  local dll ini="$prefix/drive_c/windows/xelatlas.ini" other other_name
  dll="$(windows_path "$build/xelatlas.dll")"
  if [ "$arch" = i686 ]; then
    other=(--thread --stack4) other_name=full-thread-stack4
  else
    other=(--thread) other_name=full-thread
  fi
  host() {  # output name, host arguments
    local name="$1" start=$SECONDS rc=0
    shift
    timeout "$wine_timeout" "$wine" "$build/xelatlas_host.exe" "$dll" "$@" \
      >"$work/wine-$name.raw" 2>"$work/wine-$name.err" || rc=$?
    echo "wine $arch $name: $((SECONDS - start)) s"
    if [ "$rc" != 0 ]; then
      echo "windows_wine.sh: the host ($name) exited with $rc under Wine:" >&2
      head -n 40 "$work/wine-$name.err" >&2
      return 1
    fi
  }
  full_args() {  # personal folder suffix
    printf '%s\\\n' "$(windows_path "$work/data/current")" "$(windows_path "$work/data/legacy")" \
      "$(windows_path "$work/wine/pcur$1")" "$(windows_path "$work/wine/pleg$1")"
  }
  mkdir -p "$work/wine/pcur-other" "$work/wine/pleg-other"
  rm -f "$ini"
  wine_server_for_script "$(wine_for_arch x86_64 "$prefix")"
  local failed=0
  (
    cd "$work/empty"
    host attach-empty attach-empty || exit 1
    printf '[XELATLAS]\r\npath=%s\\\r\n' "$(windows_path "$work/data/current")" >"$ini"
    mapfile -t args < <(full_args "")
    host full full "${args[@]}" || exit 1
    mapfile -t args < <(full_args -other)
    host "$other_name" "${other[@]}" full "${args[@]}" || exit 1
  ) || failed=1
  rm -f "$ini"
  [ "$failed" = 0 ] || exit 1

  local status=0 name
  for name in attach-empty full "$other_name"; do
    tr -d '\r' <"$work/wine-$name.raw" >"$work/wine-$name.txt"
    if ! diff -u "$work/native-${name%%-thread*}.txt" "$work/wine-$name.txt" >"$work/$name.diff"; then
      echo "scenario $name: Wine output differs from native (- native, + Wine):" >&2
      head -n 200 "$work/$name.diff" >&2
      status=1
    else
      echo "scenario $name: $(wc -l <"$work/wine-$name.txt") lines, identical"
    fi
  done

  expect_lines wine || status=1
  for dir in wine/pcur wine/pleg wine/pcur-other wine/pleg-other; do
    if [ -z "$(ls -A "$work/$dir")" ]; then
      echo "no personal atlas file was written in $dir" >&2
      status=1
    fi
  done
  exit "$status"
}

case "${1:-}" in
  prefix) make_prefix "${2:?prefix folder}" ;;
  native)
    shift
    [ "$#" = 3 ] || { echo "usage: windows_wine.sh native <native host> <writer> <work>" >&2; exit 2; }
    run_native "$@"
    ;;
  scenario)
    shift
    [ "$#" = 6 ] || { echo "usage: windows_wine.sh scenario <prefix> <build> <arch> <native host> <writer> <work>" >&2; exit 2; }
    run_scenario "$@"
    ;;
  *)
    echo "usage: windows_wine.sh prefix <folder> | scenario ... | native ..." >&2
    exit 2
    ;;
esac
