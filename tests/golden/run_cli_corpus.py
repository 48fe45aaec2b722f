#!/usr/bin/env python3
"""Runs every command line of cli_corpus.txt against a build of the
command-line tool and records, or checks, its standard output, standard
error and exit status, byte for byte.

    run_cli_corpus.py --tool build/tools/cli/xelatlas --data DIR --record tests/golden
    run_cli_corpus.py --tool build/tools/cli/xelatlas --data DIR --check tests/golden

The record is DIR/cli_expected.txt: one block per command, "==== [N] " and
the corpus line, then the exit status, the streams and any file the command
wrote into {OUT}. Check mode prints a unified diff of the first differing
blocks and exits 1 when any block differs.

Corpus lines are shell words (Python's shlex.split); the first word is
"xelatlas", which stands for --tool. Within a word:
  {DATA}          the data set folder (--data)
  {INPUTS}        tests/golden/inputs
  {TMP}           this run's temporary folder (fresh for every run)
  {OUT}           a folder in it; files a command writes there are recorded
                  with its block, then removed
  {byte:HH}       the byte HH (hexadecimal): texts that are not UTF-8
  {repeat:N:TEXT} TEXT N times: texts longer than the library takes
A line ending in "< FILE" gives the command FILE on standard input (else
it reads an empty one). Every command runs with $XELATLAS_DATA set to the
data set and HOME and XDG_DATA_HOME inside {TMP}, so the default personal
atlas is {TMP}/xdg/xelatlas: fresh for each run and changed by the personal
commands in corpus order. In what is recorded the folders read <DATA>,
<INPUTS>, <TMP> (and <TOOL>), so records of different trees compare. A
"changes" command without --until shows the current year, recorded as
<THIS YEAR>.
"""
import argparse
import datetime
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
from typing import List, Optional, Tuple

sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import golden_support as gs  # noqa: E402

EXPECTED = "cli_expected.txt"
TIMEOUT = 120

_TOKEN = re.compile(r"\{(DATA|INPUTS|TMP|OUT|byte:[0-9A-Fa-f]{2}|repeat:\d+:[^{}]*)\}")


def read_corpus(path: str) -> List[str]:
    lines = []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.strip() and not line.lstrip().startswith("#"):
                lines.append(line)
    return lines


def expand(word: str, folders: dict) -> bytes:
    """A corpus word as the bytes of one argument."""
    out = b""
    pos = 0
    for m in _TOKEN.finditer(word):
        out += word[pos:m.start()].encode("utf-8")
        token = m.group(1)
        if token.startswith("byte:"):
            out += bytes([int(token[5:], 16)])
        elif token.startswith("repeat:"):
            _, count, text = token.split(":", 2)
            out += text.encode("utf-8") * int(count)
        else:
            out += folders[token].encode("utf-8")
        pos = m.end()
    return out + word[pos:].encode("utf-8")


def parse(line: str, folders: dict, tool: str) -> Tuple[List[bytes], Optional[bytes], List[str]]:
    """(argv, the standard-input file or None, the words as written)."""
    words = shlex.split(line)
    if not words or words[0] != "xelatlas":
        raise SystemExit("corpus line does not start with xelatlas: %r" % line)
    stdin = None
    if len(words) >= 3 and words[-2] == "<":
        stdin = expand(words[-1], folders)
        words = words[:-2]
    argv = [tool.encode("utf-8")] + [expand(w, folders) for w in words[1:]]
    return argv, stdin, words


def this_year_forms(year: int):
    return [(b"up to %d " % year, b"up to <THIS YEAR> "), (b'"until": %d,' % year, b'"until": "<THIS YEAR>",')]


def run_corpus(tool: str, data: str, corpus: List[str], keep: bool) -> Tuple[str, float]:
    tmp = tempfile.mkdtemp(prefix="xelatlas-golden-cli-")
    try:
        out_dir = os.path.join(tmp, "out")
        os.makedirs(out_dir)
        folders = {"DATA": data, "INPUTS": gs.INPUTS, "TMP": tmp, "OUT": out_dir}
        env = gs.clean_environment(tmp, data)
        marks = gs.Placeholders([("DATA", data), ("INPUTS", gs.INPUTS), ("TMP", tmp), ("TOOL", tool)])
        year = datetime.date.today().year
        record: List[str] = []
        started = time.monotonic()
        for number, line in enumerate(corpus, 1):
            argv, stdin_path, words = parse(line, folders, tool)
            stdin = open(stdin_path, "rb") if stdin_path is not None else subprocess.DEVNULL
            try:
                done = subprocess.run(argv, stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                      cwd=tmp, timeout=TIMEOUT)
            finally:
                if stdin_path is not None:
                    stdin.close()
            stdout, stderr = marks.bytes(done.stdout), marks.bytes(done.stderr)
            if "changes" in words and not any(w == "--until" or w.startswith("--until=") for w in words):
                for now, mark in this_year_forms(year):
                    stdout = stdout.replace(now, mark)
            status = ("exit status %d" % done.returncode if done.returncode >= 0
                      else "killed by signal %d" % -done.returncode)
            record.append("==== [%d] %s" % (number, line))
            record.append("---- " + status)
            record += gs.stream_text("stdout", stdout)
            record += gs.stream_text("stderr", stderr)
            for name in sorted(os.listdir(out_dir)):
                path = os.path.join(out_dir, name)
                with open(path, "rb") as f:
                    content = marks.bytes(f.read())
                record += gs.stream_text("file <TMP>/out/%s" % name, content)
                os.remove(path)
        elapsed = time.monotonic() - started
        return "\n".join(record) + "\n", elapsed
    finally:
        if keep:
            print("temporary folder kept: %s" % tmp)
        else:
            shutil.rmtree(tmp, ignore_errors=True)


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", required=True, help="the xelatlas program to run")
    parser.add_argument("--data", required=True, help="the data set folder (the bundled set)")
    parser.add_argument("--corpus", default=os.path.join(gs.HERE, "cli_corpus.txt"))
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--record", metavar="DIR", help="write DIR/%s" % EXPECTED)
    mode.add_argument("--check", metavar="DIR", help="compare with DIR/%s" % EXPECTED)
    parser.add_argument("--keep-temp", action="store_true", help="keep the temporary folder (to look into it)")
    args = parser.parse_args()

    tool = os.path.abspath(args.tool)
    data = os.path.abspath(args.data)
    for path, what in ((tool, "tool"), (os.path.join(data, "places.tsv"), "data set")):
        if not os.path.exists(path):
            print("run_cli_corpus: no %s at %s" % (what, path))
            return 2
    corpus = read_corpus(args.corpus)
    text, elapsed = run_corpus(tool, data, corpus, args.keep_temp)
    if args.record:
        os.makedirs(args.record, exist_ok=True)
        gs.write_text(os.path.join(args.record, EXPECTED), text)
        print("recorded %d commands in %s (%.1f s)" % (len(corpus), os.path.join(args.record, EXPECTED), elapsed))
        return 0
    expected_path = os.path.join(args.check, EXPECTED)
    if not os.path.exists(expected_path):
        print("run_cli_corpus: nothing recorded at %s" % expected_path)
        return 2
    differing = gs.report_differences(gs.read_text(expected_path), text, EXPECTED)
    if differing:
        print("run_cli_corpus: %d of %d commands differ from %s" % (differing, len(corpus), expected_path))
        return 1
    print("run_cli_corpus: %d commands as recorded (%.1f s)" % (len(corpus), elapsed))
    return 0


if __name__ == "__main__":
    sys.exit(main())
