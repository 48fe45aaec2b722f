#!/usr/bin/env bash
# Builds the open-data atlas data set (GeoNames places, IANA zones) into a
# cache folder and prints that folder on its last line. A second run with
# unchanged inputs (npm lock, tzdata, iso-codes, builder sources) reuses it.
#
#   bash scripts/build_dataset.sh [--builder PATH] [--out DIR] [--build-dir DIR]
#
# --builder: the xelatlas-build program (default: built in --build-dir,
#            "build" unless XELATLAS_BUILD_DIR says otherwise).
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

exec 9>"$OUT.lock"
flock 9

# Everything that decides the bytes of the set.
key_files=(
  "$NODE_DIR/package-lock.json" "$TZDATA" "$ISO"
  "$NODE_DIR"/*.js "$NODE_DIR"/*.cpp "$NODE_DIR"/*.h
  "$ROOT"/tools/writer/*.cpp "$ROOT"/tools/writer/*.h
  "$ROOT"/src/api/text_conversion.cpp "$ROOT"/src/api/narrow_tables.inc "$ROOT"/src/cities/collation.cpp
)
KEY="$(cat "${key_files[@]}" | sha256sum | cut -d' ' -f1)"
if [ -f "$OUT/INPUTS" ] && [ "$(cat "$OUT/INPUTS")" = "$KEY" ] &&
   [ -f "$OUT/xelua.dat" ] && [ -f "$OUT/xelia.dat" ] && [ -f "$OUT/xeltt.dat" ]; then
  echo "data set up to date" >&2
  echo "$OUT"
  exit 0
fi

if [ ! -d "$NODE_DIR/node_modules/geo-tz" ]; then
  (cd "$NODE_DIR" && npm ci --no-audit --no-fund --loglevel=error) >&2
fi
if [ -z "$BUILDER" ]; then
  BUILDER="$BUILD_DIR/tools/builder/xelatlas-build"
  if [ ! -x "$BUILDER" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD_DIR" --target xelatlas-build >&2
  fi
fi

# The Node step depends only on the npm packages and its own script.
ZONES_KEY="$(cat "$NODE_DIR/package-lock.json" "$NODE_DIR/places_zones.js" | sha256sum | cut -c1-16)"
ZONES="$OUT.zones-$ZONES_KEY.tsv"
if [ ! -f "$ZONES" ]; then
  echo "finding the zone of every place (node)" >&2
  rm -f "$OUT".zones-*.tsv
  (cd "$NODE_DIR" && node places_zones.js "$ZONES") >&2
fi

rm -f "$OUT/INPUTS"
"$BUILDER" --node-modules "$NODE_DIR/node_modules" --places-zones "$ZONES" \
  --tzdata "$TZDATA" --iso-codes "$ISO" --out "$OUT" >&2
echo "$KEY" > "$OUT/INPUTS"
echo "$OUT"
