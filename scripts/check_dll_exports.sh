#!/usr/bin/env bash
# Checks xelatlas.dll against the public headers: its export table holds
# exactly the decorated names of the functions of include/xelatlas.h and the
# plain names of the functions of include/xelatlas_c.h (each set reported on
# its own), src/platform/win32/entry/xelatlas.def is what scripts/gen_def.sh
# makes of the headers today, and the DLL imports system DLLs only (the C and
# C++ runtimes are linked in).
# Usage: scripts/check_dll_exports.sh <xelatlas.dll>
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
dll="${1:?usage: check_dll_exports.sh <xelatlas.dll>}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0

"$root/scripts/gen_def.sh" names >"$work/expected.cxx"
"$root/scripts/gen_def.sh" c-names >"$work/expected.c"
"$root/scripts/gen_def.sh" def >"$work/def"

if ! diff -u "$root/src/platform/win32/entry/xelatlas.def" "$work/def" >"$work/def.diff"; then
  echo "src/platform/win32/entry/xelatlas.def is stale; run scripts/gen_def.sh write:" >&2
  cat "$work/def.diff" >&2
  status=1
fi

objdump_cmd="$(command -v llvm-objdump || true)"
if [ -n "$objdump_cmd" ]; then
  "$objdump_cmd" -p "$dll" >"$work/dump"
  # "Export Table:" ... " Ordinal      RVA  Name", then one export a line.
  awk '/^Export Table:/ { t = 1; next }
       t && /^ *Ordinal +RVA +Name/ { n = 1; next }
       n && NF == 3 && $1 ~ /^[0-9]+$/ { print $3; next }
       n { exit }' "$work/dump" | LC_ALL=C sort >"$work/actual"
  grep -E '^ *DLL Name:' "$work/dump" | awk '{print $NF}' >"$work/imports" || true
else
  objdump_cmd="$(command -v i686-w64-mingw32-objdump || true)"
  if [ -z "$objdump_cmd" ]; then
    echo "check_dll_exports.sh: llvm-objdump or i686-w64-mingw32-objdump is needed" >&2
    exit 2
  fi
  "$objdump_cmd" -p "$dll" >"$work/dump"
  awk '/^\[Ordinal\/Name Pointer\] Table/ { t = 1; next }
       t && /^\t\[ *[0-9]+\]/ { print $NF; next }
       t { exit }' "$work/dump" | LC_ALL=C sort >"$work/actual"
  grep -E 'DLL Name:' "$work/dump" | awk '{print $NF}' >"$work/imports" || true
fi

# The two sets apart: the 58 decorated names (a hidden difference there
# breaks every host built against the DLL), then the C interface.
grep -E '^[?]' "$work/actual" >"$work/actual.cxx" || true
grep -vE '^[?]' "$work/actual" >"$work/actual.c" || true
if ! diff -u "$work/expected.cxx" "$work/actual.cxx" >"$work/exports.diff"; then
  echo "decorated exports of $dll differ from include/xelatlas.h (- expected, + exported):" >&2
  cat "$work/exports.diff" >&2
  status=1
fi
if ! diff -u "$work/expected.c" "$work/actual.c" >"$work/c-exports.diff"; then
  echo "plain exports of $dll differ from include/xelatlas_c.h (- expected, + exported):" >&2
  cat "$work/c-exports.diff" >&2
  status=1
fi

# Only DLLs that every Windows installation has.
while read -r name; do
  case "$(echo "$name" | tr '[:upper:]' '[:lower:]')" in
    kernel32.dll | user32.dll | advapi32.dll | msvcrt.dll) ;;
    *)
      echo "$dll imports $name, which is not a system DLL" >&2
      status=1
      ;;
  esac
done <"$work/imports"

if [ "$status" = 0 ]; then
  echo "$(wc -l <"$work/actual.cxx") decorated exports match include/xelatlas.h, $(wc -l <"$work/actual.c") plain ones include/xelatlas_c.h; imports: $(tr '\n' ' ' <"$work/imports")"
fi
exit "$status"
