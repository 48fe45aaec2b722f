#!/usr/bin/env python3
"""Accuracy of the open-data data set against Python's zoneinfo.

Builds (or reuses) the data set with scripts/build_dataset.sh, draws random
(place, UTC instant) samples from 1900 through 2100, converts each instant
to local time with zoneinfo on the same tzdata, and has
builder_accuracy_check ask the library (XELtimechangelookupA with the
place's own CityFields, FindCityA for every place). Fails unless at least
99.9 % of the samples outside repeated hours agree exactly (in the format's
units of 4 s), every local-mean-time sample is answered as such, and
FindCityA finds at least 99 % of the places.
"""
import argparse
import datetime
import filecmp
import glob
import os
import random
import subprocess
import sys
import zoneinfo

from dataset_build import build_dataset

UTC = datetime.timezone.utc
START = int(datetime.datetime(1900, 1, 1, tzinfo=UTC).timestamp())
END = int(datetime.datetime(2101, 1, 1, tzinfo=UTC).timestamp())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True, help="scripts/build_dataset.sh")
    parser.add_argument("--builder", required=True)
    parser.add_argument("--checker", required=True)
    parser.add_argument("--out", required=True, help="data-set cache folder")
    parser.add_argument("--work", required=True, help="folder for the sample file")
    parser.add_argument("--samples", type=int, default=25000)
    parser.add_argument("--seed", type=int, default=20250201)
    args = parser.parse_args()

    built = build_dataset(args.script, args.builder, args.out)
    if built is None:
        return 1
    dataset, root = built

    # The same inputs give the same bytes.
    zones_files = sorted(glob.glob(root + "/tools/builder/cache/zones-*.tsv"))
    again = args.work + "/builder_dataset_again"
    os.makedirs(again, exist_ok=True)
    rebuilt = subprocess.run([args.builder, "--node-modules", root + "/tools/builder/node_modules", "--places-zones", zones_files[-1], "--out", again],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    same = rebuilt.returncode == 0 and all(
        filecmp.cmp(os.path.join(dataset, f), os.path.join(again, f), shallow=False)
        for f in ("xelua.dat", "xelia.dat", "xeltt.dat", "othernames.dat"))
    print("second build gives the same bytes" if same else "second build differs")

    places = []
    with open(dataset + "/places.tsv", encoding="latin-1") as f:
        for line in f:
            country, city, zone, _ = line.rstrip("\n").split("\t", 3)
            places.append((country, city, zone))

    # The stretches in which a jurisdiction rule gives a place another zone's
    # history (xeljurisdiction.txt, by time-table code) are left out: the
    # place's own zone is not their oracle (builder_jurisdictions checks them).
    ruled = {}
    with open(dataset + "/jurisdiction_places.tsv", encoding="latin-1") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            ruled[(fields[0], fields[1])] = int(fields[5])
    spans = {}
    with open(dataset + "/xeljurisdiction.txt", encoding="utf-8") as f:
        next(f)
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if fields[4] != "-":
                spans.setdefault(int(fields[1]), []).append((int(fields[2]), int(fields[3])))
    left_out = 0

    rng = random.Random(args.seed)
    zones = {}
    sample_path = args.work + "/builder_samples.tsv"
    with open(sample_path, "w") as out:
        for _ in range(args.samples):
            country, city, zone = places[rng.randrange(len(places))]
            tz = zones.get(zone)
            if tz is None:
                tz = zones[zone] = zoneinfo.ZoneInfo(zone)
            t = rng.randrange(START, END)
            code = ruled.get((country, city))
            if code is not None and any(a <= t < b for a, b in spans.get(code, ())):
                left_out += 1
                continue
            local = (datetime.datetime(1970, 1, 1, tzinfo=UTC) + datetime.timedelta(seconds=t)).astimezone(tz)
            offset = int(local.utcoffset().total_seconds())
            lmt = 1 if local.tzname() == "LMT" else 0
            naive = local.replace(tzinfo=None)
            repeated = 1 if (naive.replace(fold=0, tzinfo=tz).utcoffset() !=
                             naive.replace(fold=1, tzinfo=tz).utcoffset()) else 0
            out.write(f"{country}\t{city}\t{local.year}\t{local.month}\t{local.day}\t{local.hour}\t"
                      f"{local.minute}\t{offset}\t{lmt}\t{repeated}\t{zone}\n")

    print(f"{left_out} samples in the stretches of jurisdiction rules left out")
    checked = subprocess.run([args.checker, dataset, sample_path, dataset + "/places.tsv"],
                             stdout=subprocess.PIPE, text=True, errors="replace")
    print(checked.stdout, end="")
    if checked.returncode != 0:
        print("the checker failed")
        return 1
    figures = {}
    for line in checked.stdout.splitlines():
        words = line.split()
        if words and words[0] == "TIME":
            figures["checked"], figures["agreed"] = int(words[1]), int(words[3])
            figures["lmt_agreed"], figures["lmt"] = int(words[11]), int(words[13])
        elif words and words[0] == "FIND":
            figures["asked"], figures["found"], figures["twins"] = int(words[1]), int(words[3]), int(words[5])
    time_share = figures["agreed"] / figures["checked"]
    strict_share = figures["found"] / figures["asked"]
    find_share = (figures["found"] + figures["twins"]) / figures["asked"]
    print(f"time: {figures['agreed']}/{figures['checked']} = {100 * time_share:.3f} % agree "
          f"(LMT {figures['lmt_agreed']}/{figures['lmt']})")
    print(f"FindCityA: {figures['found']}/{figures['asked']} = {100 * strict_share:.3f} % found as "
          f"themselves, {100 * find_share:.3f} % counting twins of the same name and county")
    failed = 0 if same else 1
    if figures["checked"] < 20000 or time_share < 0.999:
        print("FAIL: fewer than 99.9 % of the time samples agree")
        failed += 1
    if figures["lmt_agreed"] != figures["lmt"]:
        print("FAIL: local mean time not answered where the zone keeps it")
        failed += 1
    if find_share < 0.99:
        print("FAIL: FindCityA finds fewer than 99 % of the places")
        failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
