"""Other names of places: a data set made by xelatlas-build lists, in
"othernames.tsv" beside its city files, every city record that is an other
name of a place (a former, foreign or differently spelled name) with the
place's main name. Lines are tab-separated: catalogue index, country
abbreviation, city index of the other name, city index of the main name,
other name, main name (UTF-8); "#" starts a comment.

Without that table (an older or a legacy data set, a writer-made set) every
record counts as a main name: a place found by an other name then keeps the
name it was found by, and listings show every record.
"""
import os
import threading
from typing import Dict, Optional, Set, Tuple

_lock = threading.Lock()
# data folder -> (file's modification time, {(country, index): (main index, main name)})
_tables: Dict[str, Tuple[float, Dict[Tuple[int, int], Tuple[int, str]]]] = {}


def _table(data: str) -> Dict[Tuple[int, int], Tuple[int, str]]:
    path = os.path.join(data, "othernames.tsv")
    try:
        stamp = os.stat(path).st_mtime
    except OSError:
        return {}
    with _lock:
        cached = _tables.get(data)
        if cached is not None and cached[0] == stamp:
            return cached[1]
        table: Dict[Tuple[int, int], Tuple[int, str]] = {}
        with open(path, encoding="utf-8", errors="replace") as f:
            for line in f:
                if line.startswith("#"):
                    continue
                parts = line.rstrip("\n").split("\t")
                if len(parts) < 6:
                    continue
                try:
                    table[(int(parts[0]), int(parts[2]))] = (int(parts[3]), parts[5])
                except ValueError:
                    continue
        _tables[data] = (stamp, table)
        return table


def main_of(data: str, country: int, index: int) -> Optional[Tuple[int, str]]:
    """(index, name) of the main-name record when city index of catalogue
    entry country is an other name; None otherwise."""
    return _table(data).get((country, index))


def other_indexes(data: str, country: int) -> Set[int]:
    """The city indexes of catalogue entry country that are other names."""
    return {index for (c, index) in _table(data) if c == country}
