#!/usr/bin/env python3
"""Writes the batch benchmark's input: N rows of random places of the
bundled set and random local moments (1900-2037), as CSV with a header
(place, datetime), and beside it the places' IANA zones for the Python peer;
with COORDS.csv also N rows of random positions (latitude, longitude,
datetime) for the tool's nearest-place reading.

    batch_rows.py DATASET ROWS OUT.csv ZONES.tsv [COORDS.csv]
"""
import csv
import random
import sys


def main():
    dataset, rows, out, zones_out = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    places = []
    # The data set's texts are Windows-1252; the files written here are UTF-8.
    with open(dataset + "/places.tsv", encoding="cp1252") as f:
        for line in f:
            _, _, zone, text = line.rstrip("\n").split("\t")
            places.append((text, zone))
    rng = random.Random(22)
    with open(out, "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(["place", "datetime"])
        for _ in range(rows):
            text, _ = places[rng.randrange(len(places))]
            w.writerow([text, "%04d-%02d-%02d %02d:%02d" % (rng.randint(1900, 2037), rng.randint(1, 12),
                                                             rng.randint(1, 28), rng.randrange(24), rng.randrange(60))])
    with open(zones_out, "w", encoding="utf-8") as f:
        for text, zone in places:
            f.write("%s\t%s\n" % (text, zone))
    if len(sys.argv) > 5:
        with open(sys.argv[5], "w", newline="", encoding="utf-8") as f:
            w = csv.writer(f, lineterminator="\n")
            w.writerow(["latitude", "longitude", "datetime"])
            for _ in range(rows):
                w.writerow(["%.4f" % rng.uniform(-60, 70), "%.4f" % rng.uniform(-180, 180),
                            "%04d-%02d-%02d 12:00" % (rng.randint(1900, 2037), rng.randint(1, 12), rng.randint(1, 28))])


if __name__ == "__main__":
    main()
