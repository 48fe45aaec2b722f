#!/usr/bin/env python3
"""Python's Atlas.localize_many against a Python loop over zoneinfo for the
same rows: ROWS rows of PLACES distinct places of the bundled set (drawn
from places.tsv with its IANA zones, fixed seed) and random wall times
1900-2037, as naive datetimes. The loop gives each place its ZoneInfo
through a dict (cached per zone) and turns each wall time into its UTC
instant; localize_many finds each place by its text (once per text) and
reads each wall time. Prints one row of the benchmark table (CPU seconds,
best of REPEAT runs of each).

    localize_many.py DATASET [ROWS] [PLACES] [REPEAT]
"""
import os
import random
import sys
import tempfile
import time
from datetime import datetime, timezone
from zoneinfo import ZoneInfo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python"))
import xelatlas  # noqa: E402


def main():
    dataset = sys.argv[1]
    rows_wanted = int(sys.argv[2]) if len(sys.argv) > 2 else 100000
    places_wanted = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    repeat = int(sys.argv[4]) if len(sys.argv) > 4 else 3
    places = []
    with open(os.path.join(dataset, "places.tsv"), encoding="cp1252") as f:
        for line in f:
            _, _, zone, text = line.rstrip("\n").split("\t")
            places.append((text, zone))
    rng = random.Random(31)
    chosen = rng.sample(places, places_wanted)
    rows = []
    for _ in range(rows_wanted):
        text, zone = chosen[rng.randrange(len(chosen))]
        rows.append((text, zone, datetime(rng.randint(1900, 2037), rng.randint(1, 12), rng.randint(1, 28),
                                          rng.randrange(24), rng.randrange(60))))

    def zoneinfo_loop():
        cache = {}
        utc = timezone.utc
        out = []
        for _, zone, local in rows:
            tz = cache.get(zone)
            if tz is None:
                tz = cache[zone] = ZoneInfo(zone)
            out.append(local.replace(tzinfo=tz).astimezone(utc))
        return out

    pairs = [(text, local) for text, _, local in rows]

    personal = tempfile.mkdtemp()
    atlas = xelatlas.Atlas(dataset, personal)

    def bulk():
        # Each run starts cold: the session's cache of wall-time readings
        # would answer a second run without the library.
        atlas._session.local_times.clear()
        return atlas.localize_many(pairs, errors="keep").utc

    def best(f):
        times = []
        for _ in range(repeat):
            start = time.process_time()
            f()
            times.append(time.process_time() - start)
        return min(times)

    bulk()  # the library loaded and warm
    peer, ours = best(zoneinfo_loop), best(bulk)
    print("| localize_many, %d rows, %d places | %.0f rows/s (%.3f s CPU) | %.0f rows/s (%.3f s CPU) | %.2f | ≥ 3 | %s |"
          % (rows_wanted, places_wanted, rows_wanted / ours, ours, rows_wanted / peer, peer, peer / ours,
             "yes" if peer / ours >= 3 else "**no**"))


if __name__ == "__main__":
    main()
