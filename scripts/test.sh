#!/usr/bin/env bash
# Installs what is needed, then builds and runs every test twice: a normal
# build, and one under AddressSanitizer and UndefinedBehaviorSanitizer that
# fails on any report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

JOBS=${XELATLAS_JOBS:-$(nproc)}

echo "== normal build"
BUILD=${XELATLAS_BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD" --parallel "$JOBS"
ctest --test-dir "$BUILD" --output-on-failure --parallel "$JOBS" --timeout 1200

echo "== sanitizer build"
SAN=${XELATLAS_SANITIZE_DIR:-build-sanitize}
cmake -S . -B "$SAN" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DXELATLAS_SANITIZE=ON
cmake --build "$SAN" --parallel "$JOBS"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$SAN" --output-on-failure --parallel "$JOBS" --timeout 1200
