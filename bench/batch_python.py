#!/usr/bin/env python3
"""The batch benchmark's peer: the same conversion in Python with csv and
zoneinfo (the system's tzdata), each place given its IANA zone through a
dict. Reads CSV (place, datetime) on standard input, writes CSV with the
clock's abbreviation, UTC offset and UTC instant on standard output.

    batch_python.py ZONES.tsv < rows.csv > out.csv
"""
import csv
import sys
from datetime import datetime, timezone
from zoneinfo import ZoneInfo


def offset_text(delta):
    seconds = int(delta.total_seconds())
    sign = "-" if seconds < 0 else "+"
    seconds = abs(seconds)
    text = "UTC%s%02d:%02d" % (sign, seconds // 3600, seconds // 60 % 60)
    return text + (":%02d" % (seconds % 60) if seconds % 60 else "")


def main():
    zones = {}
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            text, zone = line.rstrip("\n").split("\t")
            zones[text] = zone
    cache = {}
    reader = csv.reader(sys.stdin)
    writer = csv.writer(sys.stdout, lineterminator="\n")
    header = next(reader)
    writer.writerow(header + ["abbreviation", "utc_offset", "utc", "error"])
    for row in reader:
        place, local = row[0], row[1]
        zone = zones.get(place)
        if zone is None:
            writer.writerow(row + ["", "", "", "no such place"])
            continue
        tz = cache.get(zone)
        if tz is None:
            tz = cache[zone] = ZoneInfo(zone)
        try:
            moment = datetime.strptime(local, "%Y-%m-%d %H:%M").replace(tzinfo=tz)
        except ValueError as e:
            writer.writerow(row + ["", "", "", str(e)])
            continue
        utc = moment.astimezone(timezone.utc)
        writer.writerow(row + [moment.tzname(), offset_text(moment.utcoffset()), utc.strftime("%Y-%m-%dT%H:%M:%SZ"),
                               ""])


if __name__ == "__main__":
    main()
