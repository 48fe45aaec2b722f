#!/usr/bin/env bash
# Builds and runs the libFuzzer targets of fuzz/ (clang with libFuzzer, ASan
# and UBSan) in a build folder of their own.
#   scripts/fuzz.sh build <build-dir>
#       configure and build the targets, write the seed corpora
#   scripts/fuzz.sh run <build-dir> <target> <seconds> [libFuzzer options]
#       fuzz one target (current_loader, legacy_loader, personal_loader,
#       text_entry, side_tables, c_interface) for that long; its corpus grows in <build-dir>/corpus
#       and a crashing input is written to <build-dir>/artifacts; extra
#       options (e.g. -runs=10000000 for a campaign of a fixed size) follow
# Exits with 77 (skipped) when clang++ or libFuzzer is not available.
set -euo pipefail
SRC=$(cd "$(dirname "$0")/.." && pwd)
cmd=${1:-}
DIR=${2:?build folder}
CXX_FUZZ=${XELATLAS_FUZZ_CXX:-clang++}

case "$cmd" in
  build)
    if ! command -v "$CXX_FUZZ" >/dev/null; then
      echo "no $CXX_FUZZ: fuzz targets skipped"; exit 77
    fi
    probe=$(mktemp -d)
    trap 'rm -rf "$probe"' EXIT
    echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' > "$probe/p.cpp"
    if ! "$CXX_FUZZ" -fsanitize=fuzzer,address,undefined "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
      echo "$CXX_FUZZ cannot link libFuzzer: fuzz targets skipped"; exit 77
    fi
    cmake -S "$SRC" -B "$DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$CXX_FUZZ" \
      -DXELATLAS_FUZZ=ON -DXELATLAS_BUILD_TESTS=OFF -DXELATLAS_BUILD_TOOLS=OFF >/dev/null
    cmake --build "$DIR" --target xelfuzz_all --parallel "${XELATLAS_JOBS:-2}"
    rm -rf "$DIR/seeds"
    "$DIR/fuzz/xelfuzz_make_seeds" "$DIR/seeds"
    ;;
  run)
    target=${3:?target}
    seconds=${4:?seconds}
    shift 4
    corpus="$DIR/corpus/$target"
    mkdir -p "$corpus" "$DIR/artifacts"
    cp -n "$DIR/seeds/$target"/* "$corpus"/ 2>/dev/null || true
    cp -n "$SRC/fuzz/regressions/$target"/* "$corpus"/ 2>/dev/null || true
    # A small quarantine and short allocation stacks keep each run cheap
    # (rerun a finding with the defaults for full stacks).
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:quarantine_size_mb=16:malloc_context_size=4}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    # Inputs a little longer than the largest seed: room for the files to
    # grow, without the runs slowing down on inputs that only get longer.
    # A -max_len given on the command line comes later and wins.
    case "$target" in
      current_loader) max_len=2560 ;;
      legacy_loader) max_len=12288 ;;
      personal_loader) max_len=1024 ;;
      side_tables) max_len=2048 ;;
      c_interface) max_len=1200 ;;
      *) max_len=4096 ;;
    esac
    exec "$DIR/fuzz/xelfuzz_$target" -max_total_time="$seconds" -print_final_stats=1 -max_len="$max_len" \
      -dict="$SRC/fuzz/xelatlas.dict" -artifact_prefix="$DIR/artifacts/$target-" "$@" "$corpus"
    ;;
  *)
    sed -n '2,11p' "$0"; exit 2 ;;
esac
