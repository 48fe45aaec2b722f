#!/usr/bin/env bash
# Derives the DLL's export names from the public headers.
#
# Every function include/xelatlas.h declares is exported under the name
# Microsoft's compiler gives it for 32-bit Windows (cdecl, decorated with its
# argument types, e.g. "?GetCountyCount@@YAFXZ"); the DLL is built with
# MinGW, whose compiler names the same function differently
# ("_Z14GetCountyCountv"). Every function of the C interface,
# include/xelatlas_c.h, is exported under its plain C name ("xel_set_paths").
# All names are taken from the compilers themselves (clang for the two
# targets, llvm-nm), so the headers are the only lists: a function added to
# either header is exported once the module-definition file is regenerated.
#
# Usage: gen_def.sh [mode] [header] [C header]
#   def      (default) the module-definition file, on stdout
#   names    the decorated names of xelatlas.h, sorted, one a line
#   c-names  the C interface's names, sorted, one a line
#   xmacro   XEL_EXPORT(Name, "decorated") lines, for hosts that resolve
#            every export by its decorated name
#   c-xmacro XEL_C_EXPORT(name) lines, in the C header's order
#   write    rewrites src/platform/win32/entry/xelatlas.def in the source tree
# XEL_ARCH=x86_64 gives the names of a 64-bit build instead (default i686).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
mode="${1:-def}"
header="${2:-$root/include/xelatlas.h}"
c_header="${3:-$root/include/xelatlas_c.h}"
PYTHON="${PYTHON:-$(command -v python3 || true)}"

CLANGXX="${CLANGXX:-$(command -v clang++ || true)}"
LLVM_NM="${LLVM_NM:-$(command -v llvm-nm || true)}"
if [ -z "$CLANGXX" ] || [ -z "$LLVM_NM" ] || [ -z "$PYTHON" ]; then
  echo "gen_def.sh: clang++, llvm-nm and python3 are needed" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The declared functions, in header order (scripts/exports.py reads the
# declarations for every build script).
"$PYTHON" "$root/scripts/exports.py" names "$header" >"$work/functions"
"$PYTHON" "$root/scripts/exports.py" names "$c_header" >"$work/c_functions"
for list in functions c_functions; do
  if [ ! -s "$work/$list" ]; then
    echo "gen_def.sh: no functions found in $([ $list = functions ] && echo "$header" || echo "$c_header")" >&2
    exit 2
  fi
done

# One translation unit that refers to every function of both headers; the
# compiler emits each as an undefined symbol under the target's name for it.
{
  printf '#include "%s"\n#include "%s"\n' "$header" "$c_header"
  printf 'extern void* const xelExportRefs[];\nvoid* const xelExportRefs[] = {\n'
  sed -E 's/.*/  reinterpret_cast<void*>(\&::&),/' "$work/functions" "$work/c_functions"
  printf '};\n'
} >"$work/refs.cpp"

undefined() {  # target, output
  "$CLANGXX" --target="$1" -std=c++20 -DXELATLAS_STATIC -c "$work/refs.cpp" -o "$work/refs-$1.o"
  "$LLVM_NM" -u "$work/refs-$1.o" | awk '{print $NF}' >"$2"
}
arch="${XEL_ARCH:-i686}"
undefined "$arch-pc-windows-msvc" "$work/msvc"
undefined "$arch-w64-mingw32" "$work/mingw"

# The C interface's functions must reach both targets under their plain C
# names (the 32-bit COFF symbol carries one underscore in front): a function
# declared outside the header's extern "C" block would be exported under a
# name no other language finds.
c_prefix=""
[ "$arch" = i686 ] && c_prefix="_"
LC_ALL=C sort "$work/c_functions" >"$work/c_functions.sorted"
for f in msvc mingw; do
  sed -n "s/^$c_prefix\(xel_[A-Za-z0-9_]*\)\$/\1/p" "$work/$f" | LC_ALL=C sort >"$work/$f.c"
  if ! LC_ALL=C comm -23 "$work/c_functions.sorted" "$work/$f.c" | diff -q /dev/null - >/dev/null; then
    echo "gen_def.sh: the $f names of these C interface functions are not plain C names:" >&2
    LC_ALL=C comm -23 "$work/c_functions.sorted" "$work/$f.c" >&2
    exit 2
  fi
done

# Plain function name of a decorated name: "?Name@@..." and "__Z<len>Name...".
grep -E '^[?]' "$work/msvc" | awk '{ n = $0; sub(/^\?/, "", n); sub(/@.*/, "", n); print n "\t" $0 }' | sort >"$work/msvc.pairs"
awk '{
  s = $0; sub(/^__Z/, "_Z", s);        # the COFF underscore of 32-bit symbols
  if (match(s, /^_Z[0-9]+/)) {
    len = substr(s, 3, RLENGTH - 2) + 0;
    print substr(s, RLENGTH + 1, len) "\t" s;
  }
}' "$work/mingw" | sort >"$work/mingw.pairs"

sort "$work/functions" >"$work/functions.sorted"
for f in msvc mingw; do
  if ! cut -f1 "$work/$f.pairs" | diff -q - "$work/functions.sorted" >/dev/null; then
    echo "gen_def.sh: the $f names do not cover the header's functions" >&2
    exit 2
  fi
done
join -t $'\t' "$work/msvc.pairs" "$work/mingw.pairs" >"$work/joined"  # name, msvc, mingw

case "$mode" in
  names)
    cut -f2 "$work/joined" | LC_ALL=C sort
    ;;
  c-names)
    cat "$work/c_functions.sorted"
    ;;
  xmacro)
    awk -F'\t' '{ printf "XEL_EXPORT(%s, \"%s\")\n", $1, $2 }' "$work/joined"
    ;;
  c-xmacro)
    sed -E 's/.*/XEL_C_EXPORT(&)/' "$work/c_functions"
    ;;
  def | write)
    out=/dev/stdout
    [ "$mode" = write ] && out="$root/src/platform/win32/entry/xelatlas.def"
    {
      printf '; Exports of xelatlas.dll: the name Microsoft'"'"'s compiler gives each function of\n'
      printf '; include/xelatlas.h = the MinGW name of our definition; then every function of\n'
      printf '; include/xelatlas_c.h under its plain C name.\n'
      printf '; Generated by scripts/gen_def.sh; do not edit.\n'
      printf 'LIBRARY xelatlas.dll\n'
      printf 'EXPORTS\n'
      awk -F'\t' '{ printf "  %s=%s\n", $2, $3 }' "$work/joined" | LC_ALL=C sort
      sed 's/^/  /' "$work/c_functions.sorted"
    } >"$out"
    ;;
  *)
    echo "gen_def.sh: unknown mode $mode" >&2
    exit 2
    ;;
esac
