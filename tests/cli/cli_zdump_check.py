#!/usr/bin/env python3
"""`xelatlas changes --utc` against `zdump -v` on the bundled data set.

For one place of every IANA zone the data set uses (the first place of the
zone in its places.tsv), every change of UTC offset that zdump lists from the
end of local mean time through 2037 must appear among the tool's rows at the
same instant, within the format's one-minute resolution, with the same
offset (zones are stored in units of 4 seconds: offsets agree within 2 s).

A change out of local mean time is read by the tool on the place's own mean
time (its longitude), by zdump on that of the zone's city; the instants then
differ by the difference of the two mean times, which is allowed for (after
a mean time the set cannot hold, see below, by the size of the change).

Listed, not counted as failures, is what the data set cannot hold:
- changes after the last row of a full changes table (300 rows);
- changes to a local mean time after the first change: a place's history
  has one local mean time, at its own longitude, before its first entry, so
  a return to mean time (Africa/Lagos 1908), a shift from one mean time to
  another (America/Lima 1890) or across the date line (America/Anchorage
  1867) has no row.

    cli_zdump_check.py --tool XELATLAS --data DATASET [--zdump zdump]
"""
import argparse
import calendar
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile
import time

RESOLUTION = 60  # seconds: the format keeps local times to the minute
ZONE_UNIT = 2    # seconds: half the 4-second unit of a stored zone
LAST_YEAR = 2037
MONTHS = {m: i for i, m in enumerate(calendar.month_abbr) if m}


def zdump_changes(zdump, zone):
    """[(instant, offset before, offset after, abbreviations before and after)] of every offset change."""
    # No zone of tzdata changes before 1700; a shorter range keeps zdump quick.
    out = subprocess.run([zdump, "-v", "-c", "1700,%d" % (LAST_YEAR + 1), zone], stdout=subprocess.PIPE,
                         text=True, check=True).stdout
    lines = []
    for line in out.splitlines():
        parts = line.split()
        if "NULL" in parts or "UT" not in parts:
            continue
        # ZONE Dow Mon DD HH:MM:SS YYYY UT = ... gmtoff=N
        mon, day, hms, year = parts[2], int(parts[3]), parts[4], int(parts[5])
        h, m, s = (int(v) for v in hms.split(":"))
        instant = calendar.timegm((year, MONTHS[mon], day, h, m, s))
        gmtoff = int(parts[-1].split("=")[1])
        lines.append((instant, gmtoff, parts[-3]))
    changes = []
    for (t0, off0, abbr0), (t1, off1, abbr1) in zip(lines, lines[1:]):
        if t1 == t0 + 1 and off0 != off1:
            changes.append((t1, off0, off1, abbr0, abbr1))
    return changes


def tool_changes(tool, data, personal, text):
    run = subprocess.run([tool, "--data", data, "--personal", personal, "--json", "changes", text, "--until",
                          str(LAST_YEAR), "--utc"], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        return None, run.stderr.strip()
    return json.loads(run.stdout), ""


def parse_utc(text):
    return calendar.timegm(time.strptime(text, "%Y-%m-%dT%H:%M:%SZ"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--zdump", default="zdump")
    args = parser.parse_args()

    zones = {}
    # The data set keeps its texts in Windows-1252; the tool reads UTF-8.
    # A place that a jurisdiction rule gives another zone's history for a
    # while (jurisdiction_places.tsv) is not its zone's witness.
    ruled = set()
    ruled_path = os.path.join(args.data, "jurisdiction_places.tsv")
    if os.path.exists(ruled_path):
        with open(ruled_path, encoding="cp1252") as f:
            ruled = {tuple(line.split("\t")[:2]) for line in f}
    with open(os.path.join(args.data, "places.tsv"), encoding="cp1252") as f:
        for line in f:
            country, city, zone, text = line.rstrip("\n").split("\t")
            if (country, city) in ruled:
                continue
            candidates = zones.setdefault(zone, [])
            if len(candidates) < 5:
                candidates.append((int(country), int(city), text))

    def history(item):
        """The first of a zone's places whose text leads back to it, and its changes."""
        zone, candidates = item
        errors = []
        for country, city, text in candidates:
            doc, error = tool_changes(args.tool, args.data, personal, text)
            if doc is None:
                errors.append("%s: %s" % (text, error))
            elif (doc["place"]["countryIndex"], doc["place"]["index"]) != (country, city):
                errors.append("%s found another place" % text)
            else:
                return zone, text, doc, ""
        return zone, None, None, "; ".join(errors)

    failures, unheld, checked, changes_checked = [], [], 0, 0
    with tempfile.TemporaryDirectory() as personal, \
            concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for zone, text, doc, error in pool.map(history, sorted(zones.items())):
            if doc is None:
                failures.append("%s: %s" % (zone, error))
                continue
            checked += 1
            rows = doc["changes"]
            lmt = rows[0]["utcOffsetSeconds"] if rows and rows[0]["kind"] == 4 else None
            timed = [(parse_utc(r["utc"]), r["utcOffsetSeconds"], r["abbreviation"]) for r in rows
                     if r["utc"] is not None]
            last = timed[-1][0] if timed else None
            expected = zdump_changes(args.zdump, zone)
            for instant, before, after, abbr_before, abbreviation in expected:
                changes_checked += 1
                slack = RESOLUTION
                if abbr_before == "LMT" and lmt is not None:
                    # Out of a local mean time: the tool reads the change on
                    # the place's own mean time (or, after a mean time the
                    # set cannot hold, on the new offset), zdump on the
                    # zone city's.
                    slack += max(abs(lmt - before), abs(after - before))
                near = ZONE_UNIT
                if abbr_before == "LMT" and abbreviation == "LMT" and lmt is not None:
                    # From one local mean time to another (across the date
                    # line: Alaska 1867, Manila 1844): the set holds both on
                    # the place's own longitude.
                    near += abs(lmt - before)
                held = [abbr for t, off, abbr in timed
                        if off is not None and abs(t - instant) <= slack and abs(off - after) <= near]
                if held:
                    # The row names the clock from the change on as zdump
                    # does (Chicago's war time of 1942 is CWT, not CDT).
                    if abbreviation not in held and abbreviation[:1].isalpha():
                        when = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(instant))
                        failures.append("%s (%s): %s UTC named %s, zdump %s" % (zone, text, when, held[0],
                                                                               abbreviation))
                    continue
                when = time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(instant))
                if not doc["complete"] and last is not None and instant > last:
                    unheld.append("%s (%s): %s UTC and later, after the 300th row" % (zone, text, when))
                    break
                if abbreviation == "LMT":
                    unheld.append("%s (%s): %s UTC, to local mean time %+d s" % (zone, text, when, after))
                    continue
                failures.append("%s (%s): %s UTC to offset %+d s missing" % (zone, text, when, after))
                # One line per zone is enough to see what went wrong.
                break

    print("%d zones, %d offset changes compared" % (checked, changes_checked))
    if unheld:
        print("Not held by the data set (%d changes):" % len(unheld))
        for line in unheld:
            print("  " + line)
    if failures:
        print("FAILURES (%d zones):" % len(failures))
        for line in failures:
            print("  " + line)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
