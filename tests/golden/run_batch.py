#!/usr/bin/env python3
"""The 100,000-row batch run of the command-line tool, recorded or checked
byte for byte.

    run_batch.py --tool build/tools/cli/xelatlas --data DIR --record tests/golden
    run_batch.py --tool build/tools/cli/xelatlas --data DIR --check tests/golden

make_batch_input.py writes the input (the same bytes on every run); the
tool converts it with "xelatlas batch FILE". The record is two files:
DIR/batch_expected.csv.xz, the standard output compressed with xz, and
DIR/batch_expected.json, the exit status, the standard error (the summary
line) and the input's row count, seed and SHA-256. Check mode compares all
of them and prints the first differing lines of the output.
"""
import argparse
import hashlib
import json
import lzma
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import golden_support as gs  # noqa: E402
import make_batch_input  # noqa: E402

OUTPUT = "batch_expected.csv.xz"
META = "batch_expected.json"
ROWS, SEED = 100000, 20250201
SHOWN = 10


def run(tool: str, data: str, rows: int, seed: int):
    tmp = tempfile.mkdtemp(prefix="xelatlas-golden-batch-")
    try:
        source = make_batch_input.generate(rows, seed)
        path = os.path.join(tmp, "batch_input.csv")
        with open(path, "wb") as f:
            f.write(source)
        marks = gs.Placeholders([("DATA", data), ("INPUTS", gs.INPUTS), ("TMP", tmp), ("TOOL", tool)])
        started = time.monotonic()
        done = subprocess.run([tool, "batch", path], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, env=gs.clean_environment(tmp, data), cwd=tmp, timeout=1200)
        elapsed = time.monotonic() - started
        meta = {
            "rows": rows,
            "seed": seed,
            "input_sha256": hashlib.sha256(source).hexdigest(),
            "input_bytes": len(source),
            "exit_status": done.returncode,
            "stderr": marks.bytes(done.stderr).decode("utf-8", "backslashreplace"),
            "stdout_bytes": len(done.stdout),
            "stdout_sha256": hashlib.sha256(marks.bytes(done.stdout)).hexdigest(),
        }
        return marks.bytes(done.stdout), meta, elapsed
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def shown(line: bytes) -> str:
    return line.decode("utf-8", "backslashreplace")


def compare_output(expected: bytes, actual: bytes) -> int:
    """Prints the first differing lines; returns how many lines differ."""
    want, got = expected.split(b"\n"), actual.split(b"\n")
    differing = 0
    for number in range(max(len(want), len(got))):
        a = want[number] if number < len(want) else None
        b = got[number] if number < len(got) else None
        if a == b:
            continue
        differing += 1
        if differing <= SHOWN:
            print("line %d of the output:" % (number + 1))
            print("  expected:   %s" % ("(none)" if a is None else shown(a)))
            print("  this build: %s" % ("(none)" if b is None else shown(b)))
    if differing > SHOWN:
        print("... %d differing lines in all" % differing)
    if len(want) != len(got):
        print("the output has %d lines; %d were recorded" % (len(got), len(want)))
    return differing


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", required=True)
    parser.add_argument("--data", required=True)
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--record", metavar="DIR")
    mode.add_argument("--check", metavar="DIR")
    args = parser.parse_args()
    tool, data = os.path.abspath(args.tool), os.path.abspath(args.data)
    for path, what in ((tool, "tool"), (os.path.join(data, "places.tsv"), "data set")):
        if not os.path.exists(path):
            print("run_batch: no %s at %s" % (what, path))
            return 2

    if args.record:
        output, meta, elapsed = run(tool, data, ROWS, SEED)
        os.makedirs(args.record, exist_ok=True)
        with open(os.path.join(args.record, OUTPUT), "wb") as f:
            f.write(lzma.compress(output, preset=9 | lzma.PRESET_EXTREME))
        with open(os.path.join(args.record, META), "w", encoding="utf-8") as f:
            json.dump(meta, f, indent=2, ensure_ascii=False)
            f.write("\n")
        print("recorded %d rows: %s (%.1f s for the tool)" % (ROWS, meta["stderr"].strip(), elapsed))
        return 0

    try:
        with open(os.path.join(args.check, META), encoding="utf-8") as f:
            recorded = json.load(f)
        with open(os.path.join(args.check, OUTPUT), "rb") as f:
            expected = lzma.decompress(f.read())
    except OSError as e:
        print("run_batch: nothing recorded in %s (%s)" % (args.check, e))
        return 2
    output, meta, elapsed = run(tool, data, recorded["rows"], recorded["seed"])
    failures = 0
    if meta["input_sha256"] != recorded["input_sha256"]:
        print("run_batch: make_batch_input.py or inputs/batch_places.txt no longer writes the recorded input "
              "(SHA-256 %s, recorded %s): record again" % (meta["input_sha256"], recorded["input_sha256"]))
        failures += 1
    for key in ("exit_status", "stderr"):
        if meta[key] != recorded[key]:
            print("run_batch: %s differs\n  expected:   %r\n  this build: %r" % (key, recorded[key], meta[key]))
            failures += 1
    if output != expected:
        failures += compare_output(expected, output) or 1
    if failures:
        print("run_batch: the batch output differs from %s" % os.path.join(args.check, OUTPUT))
        return 1
    print("run_batch: %d rows as recorded (%.1f s for the tool)" % (recorded["rows"], elapsed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
