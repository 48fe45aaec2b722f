"""What the three golden checkers share: a clean environment for the tool
and the package, the placeholders that stand for the folders of one run,
texts that may hold bytes that are not UTF-8, and block-by-block diffs.

Standard library only (Debian's /usr/bin/python3)."""
import difflib
import os
import re
import sys
from typing import Dict, List, Sequence, Tuple

HERE = os.path.dirname(os.path.abspath(__file__))
INPUTS = os.path.join(HERE, "inputs")

# Environment variables passed through to the programs checked: the
# sanitizer build's settings (tests/python.cmake preloads the runtimes).
PASSED_THROUGH = ("PATH", "LD_PRELOAD", "LD_LIBRARY_PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS")


def clean_environment(tmp: str, data: str) -> Dict[str, str]:
    """The environment of one run: the data set by $XELATLAS_DATA, HOME and
    XDG_DATA_HOME inside the run's temporary folder (the user's own atlas
    is never read nor written), UTC as the local zone (find's "zone today"
    reads the local date) and a fixed locale; nothing else of the caller's
    environment but PASSED_THROUGH."""
    env = {k: os.environ[k] for k in PASSED_THROUGH if k in os.environ}
    env.setdefault("PATH", "/usr/bin:/bin")
    home = os.path.join(tmp, "home")
    xdg = os.path.join(tmp, "xdg")
    os.makedirs(home, exist_ok=True)
    os.makedirs(xdg, exist_ok=True)
    env.update({"HOME": home, "XDG_DATA_HOME": xdg, "XELATLAS_DATA": data, "TZ": "UTC", "LC_ALL": "C.UTF-8",
                "LANG": "C.UTF-8", "PYTHONDONTWRITEBYTECODE": "1", "PYTHONHASHSEED": "0"})
    return env


class Placeholders:
    """Folders of one run written as <NAME> in what is recorded: the data
    set, the inputs of the source tree, the temporary folder, the tool. The
    longest path is replaced first, and every path also in its resolved
    form (symbolic links followed)."""

    def __init__(self, paths: Sequence[Tuple[str, str]]):
        pairs = []
        for name, path in paths:
            if not path:
                continue
            for form in {os.path.abspath(path), os.path.realpath(path)}:
                pairs.append((form.encode("utf-8"), ("<%s>" % name).encode("ascii")))
        self._pairs = sorted(pairs, key=lambda p: -len(p[0]))

    def bytes(self, raw: bytes) -> bytes:
        for path, name in self._pairs:
            raw = raw.replace(path, name)
        return raw

    def text(self, value: str) -> str:
        return self.bytes(value.encode("utf-8", "surrogateescape")).decode("utf-8", "surrogateescape")


def stream_text(label: str, raw: bytes) -> List[str]:
    """A captured stream as lines of a record: a header line, then the
    stream itself when it is UTF-8; otherwise the header says so and every
    byte that is not part of UTF-8 is written \\xHH (a backslash as \\\\).
    A stream that does not end in a line break ends with a marker line."""
    if not raw:
        return ["---- %s: empty" % label]
    try:
        body = raw.decode("utf-8")
        header = "---- %s" % label
    except UnicodeDecodeError:
        body = raw.replace(b"\\", b"\\\\").decode("utf-8", "backslashreplace")
        header = "---- %s (not UTF-8: other bytes as \\xHH, a backslash as \\\\)" % label
    lines = [header] + body.split("\n")
    if body.endswith("\n"):
        lines.pop()
    else:
        lines.append("\\ no line break at the end")
    return lines


BLOCK_START = re.compile(r"^==== \[(\d+)\] ")


def split_blocks(text: str) -> List[str]:
    """A record cut into its blocks, each beginning with a "==== [N] " line
    (anything before the first such line is a block of its own)."""
    blocks: List[List[str]] = [[]]
    for line in text.split("\n"):
        if BLOCK_START.match(line) and blocks[-1]:
            blocks.append([])
        blocks[-1].append(line)
    return ["\n".join(b) for b in blocks]


def split_lines(text: str) -> List[str]:
    """A record of one block a line (JSON Lines)."""
    return text.split("\n")


def report_differences(expected: str, actual: str, what: str, shown: int = 5, out=sys.stdout,
                       blocks=split_blocks) -> int:
    """Compares two records block by block (blocks: how a record is cut)
    and prints a unified diff of the first `shown` differing blocks;
    returns how many blocks differ."""
    want, got = blocks(expected), blocks(actual)
    differing = 0
    for i in range(max(len(want), len(got))):
        a = want[i] if i < len(want) else ""
        b = got[i] if i < len(got) else ""
        if a == b:
            continue
        differing += 1
        if differing <= shown:
            title = (a or b).split("\n", 1)[0]
            out.write("== differs: %s\n" % (title if len(title) <= 240 else title[:240] + " ..."))
            diff = difflib.unified_diff(a.split("\n"), b.split("\n"), "expected (%s)" % what, "this build", lineterm="",
                                        n=3)
            lines = list(diff)
            out.write("\n".join(lines[:200]) + "\n")
            if len(lines) > 200:
                out.write("... (%d more lines of this difference)\n" % (len(lines) - 200))
    if len(want) != len(got):
        out.write("%s: %d blocks recorded, %d produced by this build\n" % (what, len(want), len(got)))
    if differing > shown:
        out.write("... and %d more differing blocks\n" % (differing - shown))
    return differing


def read_text(path: str) -> str:
    with open(path, "rb") as f:
        return f.read().decode("utf-8")


def write_text(path: str, text: str) -> None:
    with open(path, "wb") as f:
        f.write(text.encode("utf-8"))
