#!/usr/bin/env bash
# Makes the Debian package of a built tree with CPack (into a temporary
# folder) and checks what it holds: the header, the versioned library with
# its SONAME link and development link, the command-line tool, the CMake
# package and pkg-config file, and the bundled data set when it was built.
#   test_deb.sh BUILD_DIR
# Exit 77 (skipped) when cpack or dpkg-deb is missing.
set -euo pipefail
build="$(cd "${1:?usage: test_deb.sh BUILD_DIR}" && pwd)"
for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null 2>&1 || { echo "test_deb.sh: $tool is not installed" >&2; exit 77; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log" >&2
  echo "test_deb.sh: cpack failed" >&2
  exit 1
fi
debs=("$work"/out/*.deb)
[ "${#debs[@]}" = 1 ] && [ -f "${debs[0]}" ] || { ls "$work/out" >&2; echo "test_deb.sh: expected one .deb" >&2; exit 1; }
deb="${debs[0]}"
echo "package: $(basename "$deb")"

version="$(sed -nE 's/^CMAKE_PROJECT_VERSION:STATIC=(.*)/\1/p' "$build/CMakeCache.txt")"
major="${version%%.*}"

dpkg-deb -I "$deb" >"$work/info"
field() { sed -nE "s/^ $1: (.*)/\1/p" "$work/info"; }
[ "$(field Package)" = xelatlas ] || fail "package name is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "package version is '$(field Version)', not $version"
if command -v dpkg >/dev/null 2>&1; then
  [ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture is '$(field Architecture)'"
fi
[[ "$(field Depends)" == *libc6* ]] || fail "the package does not depend on libc6"

# "dpkg-deb -c" lines: mode, owner, size, date, time, path [-> target].
dpkg-deb -c "$deb" | awk '{ p = $6; for (i = 7; i <= NF; i++) p = p " " $i; sub(/^\.\//, "/", p); print substr($1, 1, 1) " " p }' >"$work/contents"
has() {  # type (- file, l link), path pattern (extended regex, whole path)
  grep -qE "^$1 $2\$" "$work/contents" || fail "the package lacks $2"
}
lib='/usr/lib(/[a-z0-9_]+-linux-gnu[a-z0-9_]*)?'
has - /usr/include/xelatlas.h
has - "$lib/libxelatlas\\.so\\.$version"
has l "$lib/libxelatlas\\.so\\.$major -> libxelatlas\\.so\\.$version"
has l "$lib/libxelatlas\\.so -> libxelatlas\\.so\\.$major"
has - /usr/bin/xelatlas
has - /usr/lib/systemd/system/xelatlas-serve\.service
has - "$lib/cmake/xelatlas/xelatlasConfig\\.cmake"
has - "$lib/cmake/xelatlas/xelatlasConfigVersion\\.cmake"
has - "$lib/cmake/xelatlas/xelatlasTargets\\.cmake"
has - "$lib/pkgconfig/xelatlas\\.pc"
has - /usr/include/xelatlas_c.h
has - /usr/include/xelatlas_export.h
has - /usr/lib/python3/dist-packages/xelatlas/__init__.py
has - /usr/lib/python3/dist-packages/xelatlas/py.typed

data="$(sed -nE 's/^XELATLAS_BUNDLED_DATA_DIR:[A-Z]+=(.*)/\1/p' "$build/CMakeCache.txt")"
# Whether the package holds the set is decided from the package itself, once:
# the set's folder may change after cpack ran.
if grep -qE '^- /usr/share/xelatlas/xelua\.dat$' "$work/contents"; then packed_data=1; else packed_data=0; fi
if [ -n "$data" ] && [ -f "$data/xelua.dat" ] && [ "$packed_data" = 0 ]; then
  fail "the data set $data was built but the package does not hold it"
fi
if [ "$packed_data" = 1 ]; then
  for f in xelua.dat xelia.dat xeltt.dat; do
    has - "/usr/share/xelatlas/$f"
  done
else
  echo "no bundled data set was built: the package holds none"
fi

# The unpacked library answers to its SONAME, and the pkg-config file points
# into the package's own folders.
dpkg-deb -x "$deb" "$work/root"
so="$(find "$work/root/usr" -name "libxelatlas.so.$version" | head -n1)"
if [ -n "$so" ]; then
  readelf -d "$so" | grep -q "SONAME.*\\[libxelatlas\\.so\\.$major\\]" || fail "$so has no SONAME libxelatlas.so.$major"
fi
pc="$(find "$work/root/usr" -name xelatlas.pc | head -n1)"
if [ -n "$pc" ] && command -v pkg-config >/dev/null 2>&1; then
  for v in includedir libdir; do
    dir="$(PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --variable="$v" xelatlas)"
    case "$v" in includedir) want=xelatlas.h ;; libdir) want=libxelatlas.so ;; esac
    [ -e "$dir/$want" ] || fail "pkg-config's $v '$dir' does not hold $want in the unpacked package"
  done
fi

# The packaged Python package loads the packaged library and finds a place
# in the packaged data set.
if [ -n "$so" ] && [ "$packed_data" = 1 ] && [ -x /usr/bin/python3 ]; then
  found="$(PYTHONPATH="$work/root/usr/lib/python3/dist-packages" XELATLAS_LIBRARY="$so" /usr/bin/python3 -c '
import sys, xelatlas
print(xelatlas.Atlas(data=sys.argv[1], personal=sys.argv[2]).find("Chicago, IL").name)
' "$work/root/usr/share/xelatlas" "$work" 2>&1 || true)"
  [ "$(printf '%s\n' "$found" | head -n1)" = Chicago ] || fail "the packaged Python package did not find Chicago: $found"
fi

[ "$status" = 0 ] && echo "the Debian package holds header, library, tool, CMake and pkg-config files$( [ "$packed_data" = 1 ] && echo ' and the data set')"
exit "$status"
