#!/usr/bin/env python3
"""The clock of the jurisdiction of the day, as a user meets it.

Runs the command-line tool's `time --json` on the bundled set for one case
of every rule of tools/builder/data/jurisdictions.tsv (and the cases people
bring: Strasbourg 1900, Lviv 1935, Wroclaw 1900, Bratislava 1880) and checks
each answer against Python's zoneinfo in the IANA zone of the jurisdiction
of the day; the backzone zones that Debian's tzdata links to other zones are
compiled by zic from the carried data lines (tools/builder/data/backzone.zi)
into a temporary folder searched first. Where that zone still kept local
mean time, the place's own longitude is expected. Then every place a rule
touches (jurisdiction_places.tsv) is counted per rule against
tests/builder/jurisdiction_counts.tsv: a count that moves fails, listing
the places of that rule.
"""
import argparse
import collections
import datetime
import json
import os
import subprocess
import sys
import tempfile
import zoneinfo

# place text, local date, local time, the zone of the day, its jurisdiction
CASES = [
    ("Strasbourg, France", "1900-06-01", "12:00", "Europe/Berlin", "German Empire"),
    ("Lyon, France", "1941-01-15", "12:00", "Europe/Monaco", "French State (unoccupied zone)"),
    ("Lviv, Ukraine", "1935-06-01", "12:00", "Europe/Warsaw", "Poland"),
    ("Lviv, Ukraine", "1910-06-01", "12:00", "Europe/Vienna", "Austria-Hungary"),
    ("Lviv, Ukraine", "1942-06-01", "12:00", "Europe/Berlin", "German occupation"),
    ("Wroclaw, Poland", "1900-06-01", "12:00", "Europe/Berlin", "German Empire"),
    ("Wroclaw, Poland", "1935-06-01", "12:00", "Europe/Berlin", "German Reich"),
    ("Bratislava, Slovakia", "1880-06-01", "12:00", "Europe/Budapest", "Kingdom of Hungary"),
    ("Bratislava, Slovakia", "1917-06-01", "12:00", "Europe/Budapest", "Kingdom of Hungary"),
    ("Gdansk, Poland", "1930-06-01", "12:00", "Europe/Berlin", "Free City of Danzig"),
    ("Poznan, Poland", "1917-06-01", "12:00", "Europe/Berlin", "German Empire"),
    ("Bydgoszcz, Poland", "1905-06-01", "12:00", "Europe/Berlin", "German Empire"),
    ("Katowice, Poland", "1905-06-01", "12:00", "Europe/Berlin", "German Empire"),
    ("Krakow, Poland", "1905-06-01", "12:00", "Europe/Vienna", "Austria-Hungary"),
    ("Lutsk, Ukraine", "1930-06-01", "12:00", "Europe/Warsaw", "Poland"),
    ("Brest, Belarus", "1930-06-01", "12:00", "Europe/Warsaw", "Poland"),
    ("Chernivtsi, Ukraine", "1930-06-01", "12:00", "Europe/Bucharest", "Romania"),
    ("Izmail, Ukraine", "1930-06-01", "12:00", "Europe/Chisinau", "Romania"),
    ("Tiraspol, Moldova", "1935-06-01", "12:00", "Europe/Kyiv", "Ukrainian SSR"),
    ("Novi Sad, Serbia", "1905-06-01", "12:00", "Europe/Budapest", "Kingdom of Hungary"),
    ("Eisenstadt, Austria", "1917-06-01", "12:00", "Europe/Budapest", "Kingdom of Hungary"),
    ("Cluj-Napoca, Romania", "1905-06-01", "12:00", "Europe/Budapest", "Kingdom of Hungary"),
    ("Bolzano, Italy", "1905-06-01", "12:00", "Europe/Vienna", "Austria-Hungary"),
    ("Trieste, Italy", "1905-06-01", "12:00", "Europe/Vienna", "Austria-Hungary"),
    ("Pula, Croatia", "1930-06-01", "12:00", "Europe/Rome", "Kingdom of Italy"),
    ("Vyborg, Russia", "1930-06-01", "12:00", "Europe/Helsinki", "Finland"),
    ("Belfast, GB", "1910-06-01", "12:00", "Europe/Belfast", "Northern Ireland"),
    ("Uzhhorod, Ukraine", "1935-06-01", "12:00", "Europe/Uzhgorod", "Carpathian Ruthenia"),
    ("Zaporizhzhia, Ukraine", "1926-06-01", "12:00", "Europe/Zaporozhye", "Zaporizhzhia"),
    ("Harbin, China", "1960-06-01", "12:00", "Asia/Harbin", "Changbai time"),
    ("Chengdu, China", "1960-06-01", "12:00", "Asia/Chongqing", "Long-shu time"),
    ("Hanoi, Vietnam", "1950-06-01", "12:00", "Asia/Hanoi", "North Vietnam"),
    # After the last change the place's own zone answers, with no history named.
    ("Strasbourg, France", "1930-06-01", "12:00", "", ""),
    ("Lviv, Ukraine", "1960-06-01", "12:00", "", ""),
    ("Lyon, France", "1943-01-15", "12:00", "", ""),
]


# Places whose every clock change through 1950 is checked.
CHANGE_PLACES = ["Strasbourg, France", "Lviv, Ukraine", "Wroclaw, Poland", "Bratislava, Slovakia", "Lyon, France",
                 "Chernivtsi, Ukraine", "Vyborg, Russia", "Belfast, GB", "Harbin, China"]


def expected_offset(zone, local, longitude_east):
    """zoneinfo's offset in the zone of the day; local mean time by longitude."""
    tz = zoneinfo.ZoneInfo(zone)
    when = local.replace(tzinfo=tz)
    if when.tzname() == "LMT":
        units = round(-longitude_east * 3600 / 15 / 4)  # the format's units of 4 s, positive west
        return -units * 4, True
    return int(when.utcoffset().total_seconds()), False


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", required=True, help="scripts/build_dataset.sh")
    parser.add_argument("--builder", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--backzone", required=True, help="the carried backzone data lines")
    parser.add_argument("--counts", required=True, help="the expected places per rule")
    parser.add_argument("--out", required=True, help="data-set cache folder")
    args = parser.parse_args()

    built = subprocess.run(["bash", args.script, "--builder", args.builder, "--out", args.out],
                           stdout=subprocess.PIPE, text=True)
    if built.returncode != 0:
        print("building the data set failed")
        return 1
    dataset = built.stdout.strip().splitlines()[-1]

    failures = 0
    with tempfile.TemporaryDirectory() as compiled:
        subprocess.run(["zic", "-d", compiled, args.backzone], check=True)
        zoneinfo.reset_tzpath([compiled] + list(zoneinfo.TZPATH))
        zoneinfo.ZoneInfo.clear_cache()
        for place, date, clock, zone, jurisdiction in CASES:
            run = subprocess.run([args.cli, "--data", dataset, "--json", "time", place, date, clock],
                                 stdout=subprocess.PIPE, text=True)
            if run.returncode != 0:
                print(f"FAIL {place} {date}: the tool answered {run.returncode}")
                failures += 1
                continue
            answer = json.loads(run.stdout)
            local = datetime.datetime.fromisoformat(f"{date}T{clock}")
            own = zone or answer["ianaZone"]
            offset, lmt = expected_offset(own, local, answer["place"]["longitudeEast"])
            got = (answer["utcOffsetSeconds"], answer["historyZone"], answer["jurisdiction"])
            want = (offset, zone, jurisdiction)
            # The format keeps offsets in units of 4 s.
            ok = abs(got[0] - want[0]) < 4 and got[1:] == want[1:] and (lmt == (answer["clockType"] == 4))
            print(f"{'ok  ' if ok else 'FAIL'} {place} {date} {clock}: {got} expected {want}"
                  f"{' (local mean time)' if lmt else ''}")
            failures += 0 if ok else 1

        # Every clock change of places whose history the rules compose,
        # checked against zoneinfo in the zone whose history the row names
        # (the place's own zone where it names none) a minute after its
        # instant (the format keeps changes to the minute): the offset from
        # then on, and the abbreviation of a row in a stretch or ending one.
        # The change that ends local mean time is left out: the tool reads it
        # on the place's own mean time, zoneinfo on the zone city's.
        for place in CHANGE_PLACES:
            run = subprocess.run([args.cli, "--data", dataset, "--json", "changes", place, "--until", "1950"],
                                 stdout=subprocess.PIPE, text=True)
            answer = json.loads(run.stdout)
            checked = 0
            previous = None
            for row in answer["changes"]:
                before, previous = previous, row
                if row["utc"] is None or row["kind"] == 4 or before is None or before["kind"] == 4:
                    continue
                zone = zoneinfo.ZoneInfo(row["historyZone"] or answer["ianaZone"])
                moment = datetime.datetime.fromisoformat(row["utc"].replace("Z", "+00:00"))
                local = (moment + datetime.timedelta(minutes=1)).astimezone(zone)
                named = bool(row["historyZone"] or before["historyZone"])
                want = (int(local.utcoffset().total_seconds()), local.tzname() if named else row["abbreviation"])
                got = (row["utcOffsetSeconds"], row["abbreviation"])
                checked += 1
                if abs(got[0] - want[0]) >= 4 or got[1] != want[1]:
                    print(f"FAIL {place} change at {row['utc']}: {got} {row['historyZone']!r}, zoneinfo {want}")
                    failures += 1
            print(f"{place}: {checked} changes checked")

    expected = {}
    with open(args.counts) as f:
        for line in f:
            rule, count = line.split()
            expected[rule] = int(count)
    places = collections.defaultdict(list)
    with open(dataset + "/jurisdiction_places.tsv", encoding="latin-1") as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            places[fields[2]].append(f"{fields[6]} (code {fields[5]})")
    for rule in sorted(set(expected) | set(places)):
        if len(places[rule]) != expected.get(rule, 0):
            print(f"FAIL rule {rule}: {len(places[rule])} places, {expected.get(rule, 0)} expected:")
            for p in places[rule]:
                print("  " + p)
            failures += 1
    print(f"{sum(len(v) for v in places.values())} places in {len(places)} rules")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
