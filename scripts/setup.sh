#!/usr/bin/env bash
# Installs everything the build, the tests, the Windows cross-build and the
# data-set builder need on a fresh Debian machine. Safe to run again.
set -euo pipefail
cd "$(dirname "$0")/.."

SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi

pkgs=(
  build-essential g++ cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  clang llvm lld libclang-rt-14-dev
  g++-mingw-w64-i686 mingw-w64-i686-dev
  g++-mingw-w64-x86-64-win32
  wine wine32:i386 wine64
  qemu-user
  libhowardhinnant-date-dev libsqlite3-dev nlohmann-json3-dev
  libabsl-dev
  tzdata iso-codes unicode-data
  dpkg-dev file
  python3-pytest python3-hypothesis python3-setuptools python3-pip mypy
  valgrind
  locales
  librsvg2-bin help2man
  libcpp-httplib-dev libssl-dev wrk curl
  python3-geopy python3-tz chromium chromium-driver python3-selenium
)

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Node.js may come from another source that bundles npm; only ask Debian
# for it when the commands are missing.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)

if [ "${#missing[@]}" -gt 0 ]; then
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, for the test that the library's texts keep
# their point whatever locale the host switched to.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ] && grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif [ -f /etc/locale.gen ] && ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null
fi

# Node packages for the open-data builder, pinned by package-lock.json.
if [ -f tools/builder/package-lock.json ] && [ ! -d tools/builder/node_modules ]; then
  (cd tools/builder && npm ci --no-audit --no-fund --loglevel=error)
  # The mark scripts/build_dataset.sh reads to know node_modules matches the lock.
  cp tools/builder/package-lock.json tools/builder/node_modules/.xelatlas-package-lock.json
fi

# Node packages of the page of xelatlas serve (its map's outlines and their
# reader), pinned by its package-lock.json; embedded into the tool at build time.
if [ -f tools/cli/serve_assets/package-lock.json ] && [ ! -d tools/cli/serve_assets/node_modules ]; then
  (cd tools/cli/serve_assets && npm ci --no-audit --no-fund --loglevel=error)
fi
