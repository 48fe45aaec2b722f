"""Other names of places: a data set made by xelatlas-build has, in
"othernames.dat" beside its city files, every city record that is an other
name of a place (a former, foreign or differently spelled name) with the
record of the place's main name. Little-endian: "XELOTH1" and a zero byte;
D (uint32); D directory records of 12 bytes (catalogue index uint16, 2 bytes
of 0, index of the entry's first pair uint32, number of pairs uint32); then
pairs of 8 bytes (city index of the other name, city index of the main name,
uint32 each), per catalogue entry in city order.

Without that table (an older or a legacy data set, a writer-made set), or
with a damaged one, every record counts as a main name: a place found by an
other name keeps the name it was found by, and listings show every record.
"""
import os
import struct
import threading
from typing import Dict, Optional, Tuple

_MAGIC = b"XELOTH1\0"
_lock = threading.Lock()
# data folder -> ((size, modification time), {catalogue index: {other index: main index}})
_tables: Dict[str, Tuple[tuple, Dict[int, Dict[int, int]]]] = {}


def _read(path: str) -> Dict[int, Dict[int, int]]:
    with open(path, "rb") as f:
        raw = f.read()
    if len(raw) < 12 or raw[:8] != _MAGIC:
        return {}
    (entries,) = struct.unpack_from("<I", raw, 8)
    pairs_at = 12 + 12 * entries
    if pairs_at > len(raw):
        return {}
    table: Dict[int, Dict[int, int]] = {}
    for i in range(entries):
        country, _, first, count = struct.unpack_from("<HHII", raw, 12 + 12 * i)
        start = pairs_at + 8 * first
        if start + 8 * count > len(raw):
            return {}  # damaged: no other names at all rather than wrong ones
        values = struct.unpack_from("<%dI" % (2 * count), raw, start)
        table[country] = dict(zip(values[0::2], values[1::2]))
    return table


def _table(data: str) -> Dict[int, Dict[int, int]]:
    path = os.path.join(data, "othernames.dat")
    try:
        st = os.stat(path)
    except OSError:
        return {}
    stamp = (st.st_size, st.st_mtime_ns, st.st_ino)
    with _lock:
        cached = _tables.get(data)
        if cached is not None and cached[0] == stamp:
            return cached[1]
        try:
            table = _read(path)
        except (OSError, struct.error):
            table = {}
        _tables[data] = (stamp, table)
        return table


def main_of(data: str, country: int, index: int) -> Optional[int]:
    """City index of the main-name record when city index of catalogue
    entry country is an other name; None otherwise."""
    return _table(data).get(country, {}).get(index)


def other_indexes(data: str, country: int) -> set:
    """The city indexes of catalogue entry country that are other names."""
    return set(_table(data).get(country, {}))
