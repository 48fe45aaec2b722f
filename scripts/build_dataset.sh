#!/usr/bin/env bash
# Builds the open-data atlas data set (GeoNames places with their other
# names, IANA zones) into a cache folder and prints that folder on its last
# line. A second run with unchanged inputs (npm lock, tzdata, iso-codes, the
# sources of the builder and of the library code it uses) reuses it, whichever
# build of the builder made it (the builder gives the same bytes for the same
# inputs in every build type).
#
#   bash scripts/build_dataset.sh [--builder PATH] [--out DIR] [--build-dir DIR]
#
# --builder: the xelatlas-build program (default: brought up to date in
#            --build-dir, "build" unless XELATLAS_BUILD_DIR says otherwise).
# --out:     the data-set folder (default tools/builder/cache/dataset).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILDER=""
OUT="$ROOT/tools/builder/cache/dataset"
BUILD_DIR="${XELATLAS_BUILD_DIR:-$ROOT/build}"
while [ "$#" -gt 0 ]; do
  case "$1" in
    --builder) BUILDER="$2"; shift 2 ;;
    --out) OUT="$2"; shift 2 ;;
    --build-dir) BUILD_DIR="$2"; shift 2 ;;
    *) echo "usage: $0 [--builder PATH] [--out DIR] [--build-dir DIR]" >&2; exit 2 ;;
  esac
done

TZDATA=/usr/share/zoneinfo/tzdata.zi
ISO=/usr/share/iso-codes/json/iso_3166-1.json
NODE_DIR="$ROOT/tools/builder"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"

CACHE="$ROOT/tools/builder/cache"
mkdir -p "$CACHE"

if [ -z "$BUILDER" ]; then
  BUILDER="$BUILD_DIR/tools/builder/xelatlas-build"
  # An out-of-date builder would write an out-of-date set: build it first.
  # A build folder already configured keeps its own build type (a Release
  # benchmark folder stays Release).
  if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  cmake --build "$BUILD_DIR" --target xelatlas-build >&2
fi

exec 9>"$OUT.lock"
flock 9

# Everything that decides the bytes of the set: the inputs and the sources
# the builder is made of (not its binary, so that a sanitizer build reuses
# the set a normal build made).
mapfile -t source_files < <(find "$ROOT/src" "$ROOT/include" "$ROOT/tools/writer" "$ROOT/tools/builder" \
  \( -name node_modules -o -name cache \) -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.inc' -o -name '*.js' -o -name '*.json' -o -name '*.tsv' -o -name '*.zi' \) -print | LC_ALL=C sort)
# iso-codes' ISO 3166-2 and 3166-3 files and its translations come with the same package as ISO.
key_files=("$TZDATA" "$ISO" "$(dirname "$ISO")/iso_3166-2.json" "$(dirname "$ISO")/iso_3166-3.json" "${source_files[@]}")
KEY="$( (printf '%s\n' "${source_files[@]#"$ROOT"/}"; cat "${key_files[@]}") | sha256sum | cut -d' ' -f1)"
if [ -f "$OUT/INPUTS" ] && [ "$(cat "$OUT/INPUTS")" = "$KEY" ] &&
   [ -f "$OUT/xelua.dat" ] && [ -f "$OUT/xelia.dat" ] && [ -f "$OUT/xeltt.dat" ] &&
   [ -f "$OUT/othernames.dat" ]; then
  echo "data set up to date" >&2
  echo "$OUT"
  exit 0
fi

# The Node step depends only on the npm packages and its own script; its
# output is shared by every data-set folder.
exec 8>"$CACHE/zones.lock"
flock 8
# node_modules is installed anew whenever the lock file changed since.
STAMP="$NODE_DIR/node_modules/.xelatlas-package-lock.json"
if ! cmp -s "$NODE_DIR/package-lock.json" "$STAMP"; then
  (cd "$NODE_DIR" && npm ci --no-audit --no-fund --loglevel=error) >&2
  cp "$NODE_DIR/package-lock.json" "$STAMP"
fi
ZONES_KEY="$(cat "$NODE_DIR/package-lock.json" "$NODE_DIR/places_zones.js" | sha256sum | cut -c1-16)"
ZONES="$CACHE/zones-$ZONES_KEY.tsv"
if [ ! -f "$ZONES" ]; then
  echo "finding the zone of every place (node)" >&2
  rm -f "$CACHE"/zones-*.tsv
  (cd "$NODE_DIR" && node places_zones.js "$ZONES") >&2
fi
flock -u 8

rm -f "$OUT/INPUTS"
# The set is built in a folder of its own beside OUT, then each file is
# renamed into OUT: a process that has the former set's files open or mapped
# (a running service, a test) keeps reading the former bytes, never a file
# cut short under it.
STAGE="$(mktemp -d "$(dirname "$OUT")/.dataset.XXXXXX")"
trap 'rm -rf "$STAGE"' EXIT
"$BUILDER" --node-modules "$NODE_DIR/node_modules" --places-zones "$ZONES" \
  --tzdata "$TZDATA" --iso-codes "$ISO" --certainty "$NODE_DIR/data/certainty.tsv" --out "$STAGE" >&2
mkdir -p "$OUT"
for f in "$STAGE"/* "$STAGE"/.[!.]*; do
  [ -e "$f" ] || continue
  mv -f "$f" "$OUT/"
done
echo "$KEY" > "$OUT/INPUTS"
echo "$OUT"
