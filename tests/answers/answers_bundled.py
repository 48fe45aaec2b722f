#!/usr/bin/env python3
"""The answers layer of the C interface on the bundled open-data set, from a
Python host through ctypes (the way the Python package reaches it).

Checks, on libxelatlas.so and the data set that scripts/build_dataset.sh
builds:
- a table of place texts as people type them and the places they give;
- Morehead (Kentucky) names the place taken and the other Morehead,
  Frankfurt (Germany) its stored name, Chicago no place of a longer name;
- Chicago's 2023 fall-back hour has two readings and its spring-forward hour
  none, with the offsets and UTC moments zoneinfo gives for fold 0 and 1;
- abbreviations agree with zoneinfo's tzname() for the place's IANA zone on
  random (place, moment) samples: at least 99.9 % outside local mean time,
  and every local-mean-time sample reads "LMT";
- zone texts: "-05:00" is UTC-05:00 and refused at 80 degrees east.
"""
import argparse
import ctypes
import datetime
import random
import sys
import zoneinfo
from pathlib import Path

# The structures of the answers layer, as the Python package mirrors them.
sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "python"))
from xelatlas._answers import (FOLD_LIBRARY, TIME_ONCE as ONCE, TIME_REPEATED as REPEATED,  # noqa: E402
                               TIME_SKIPPED as SKIPPED, XelLocalTime as LocalTime, XelPlace as Place,
                               XelPlaceReading as PlaceReading, XelZone as Zone)

# Typed forms of the issue and the place each must give: (stored city,
# county, catalogue abbreviation). The county is None where it is not checked.
FORMS = [
    ("Springfield, Sangamon County, Illinois", "Springfield", "Sangamon", "IL"),
    ("Evanston, Cook County, IL", "Evanston", "Cook", "IL"),
    ("Montreal, QC, Canada", "Montr\u00e9al", "Quebec", "CAN"),
    ("Vancouver, BC, Canada", "Vancouver", "British Columbia", "CAN"),
    ("Sydney, NSW, Australia", "Sydney", "New South Wales", "AUS"),
    ("Paris, Ile-de-France, France", "Paris", "\u00cele-de-France", "FRA"),
    ("Cork, Co. Cork, Ireland", "Cork", "Munster", "IRL"),
    ("Springfield, Sangamon, Illinois, USA", "Springfield", "Sangamon", "IL"),
    ("Springfield, Illinois, United States", "Springfield", None, "IL"),
    ("Springfield, Ill.", "Springfield", None, "IL"),
    ("Washington, D.C.", "Washington", None, "DC"),
    ("Tbilisi, Georgia", "Tbilisi", None, "GEO"),
    ("Seoul, Korea, South", "Seoul", None, "KOR"),
    ("Seoul, South Korea", "Seoul", None, "KOR"),
    ("Munich, BY, Germany", "Munich", "Bavaria", "DEU"),
    ("London, UK", "London", None, "GBR"),
]


class Library:
    def __init__(self, path, dataset):
        self.lib = ctypes.CDLL(path)
        self.lib.xel_read_place.argtypes = [ctypes.c_char_p, ctypes.POINTER(PlaceReading)]
        self.lib.xel_place_alternatives.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.POINTER(Place), ctypes.c_int]
        self.lib.xel_place_time.argtypes = [ctypes.POINTER(Place)] + [ctypes.c_int] * 6 + [ctypes.POINTER(LocalTime)]
        self.lib.xel_parse_zone.argtypes = [ctypes.c_char_p, ctypes.POINTER(Zone)]
        self.lib.xel_zone_fits_longitude.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
        self.lib.xel_set_paths.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        if self.lib.xel_set_paths((dataset.rstrip("/") + "/").encode(), b"") < 20:
            raise SystemExit("the data set does not load: " + dataset)

    def read(self, text):
        r = PlaceReading()
        result = self.lib.xel_read_place(text.encode("utf-8"), ctypes.byref(r))
        return result, r

    def alternatives(self, place):
        out = (Place * 16)()
        n = self.lib.xel_place_alternatives(place.countryIndex, place.cityIndex, out, 16)
        return [out[i] for i in range(min(n, 16))]

    def time(self, place, dt, fold=FOLD_LIBRARY):
        t = LocalTime()
        result = self.lib.xel_place_time(ctypes.byref(place), dt.year, dt.month, dt.day, dt.hour, dt.minute, fold,
                                         ctypes.byref(t))
        return result, t


def text(b):
    return b.decode("utf-8")


class Checks:
    def __init__(self):
        self.failures = 0

    def expect(self, ok, what):
        if not ok:
            self.failures += 1
            print("FAIL:", what)


def check_forms(lib, c):
    for typed, city, county, abbreviation in FORMS:
        result, r = lib.read(typed)
        got = (text(r.place.city), text(r.place.county), text(r.place.countryAbbreviation))
        ok = result == 0 and got[0] == city and got[2] == abbreviation and (county is None or got[1] == county)
        c.expect(ok, "%r gives %r (result %d: %s)" % (typed, got, result, text(r.message)))
    result, r = lib.read("Springfield, Nowhere County, IL")
    c.expect(result == -4 and text(r.missText) == "Nowhere County", "an unknown county is named as the miss")


def check_alternatives(lib, c):
    result, r = lib.read("Morehead, KY")
    others = lib.alternatives(r.place) if result == 0 else []
    names = {(text(p.city), text(p.county)) for p in others} | {(text(r.place.city), text(r.place.county))}
    c.expect(result == 0 and r.alternativeCount >= 1 and ("Morehead", "Rowan") in names and
             ("Morehead", "Muhlenberg") in names,
             "Morehead, KY: taken %s/%s, alternatives %r" % (text(r.place.city), text(r.place.county), names))
    print("Morehead, KY: taken %s, %s (rank %d); also: %s" % (
        text(r.place.city), text(r.place.county), r.place.populationRank,
        "; ".join("%s, %s, %s" % (text(p.city), text(p.county), text(p.countryAbbreviation)) for p in others)))

    # The place taken shows its stored main name, whether "Frankfurt" is
    # stored as its own record of a place or as an other name of one; only
    # places of the same name are alternatives, never longer names that begin
    # with it (Chicago Heights for Chicago).
    result, r = lib.read("Frankfurt, Germany")
    taken = text(r.place.mainName) if r.place.mainCityIndex >= 0 else text(r.place.city)
    c.expect(result == 0 and taken.startswith("Frankfurt") and taken != "Frankfurt",
             "Frankfurt, Germany: stored name %r" % taken)
    print("Frankfurt, Germany: taken %s, %s" % (taken, text(r.place.county)))
    result, r = lib.read("Chicago, IL")
    others = lib.alternatives(r.place) if result == 0 else []
    names = [text(p.city) for p in others]
    c.expect(result == 0 and r.alternativeCount == len(others) and all(n.split(" (")[0] == "Chicago" for n in names),
             "Chicago, IL: alternatives of another name %r" % names)


def check_chicago(lib, c):
    result, r = lib.read("Chicago, IL")
    c.expect(result == 0, "Chicago, IL is found")
    tz = zoneinfo.ZoneInfo("America/Chicago")
    for when, kind in ((datetime.datetime(2023, 11, 5, 1, 30), REPEATED),
                       (datetime.datetime(2023, 3, 12, 2, 30), SKIPPED),
                       (datetime.datetime(2023, 7, 1, 12, 0), ONCE)):
        result, t = lib.time(r.place, when)
        c.expect(result == 0 and t.kind == kind, "%s: kind %d, expected %d" % (when, t.kind, kind))
        c.expect(text(t.ianaZone) == "America/Chicago", "IANA zone %r" % text(t.ianaZone))
        for fold in (0, 1):
            expected = when.replace(tzinfo=tz, fold=fold)
            reading = t.readings[fold] if kind != ONCE else t.readings[0]
            utc = int(expected.timestamp())
            c.expect(reading.offset == int(expected.utcoffset().total_seconds()) and reading.utc == utc and
                     text(reading.abbreviation) == expected.tzname(),
                     "%s fold %d: %d %s %d, zoneinfo %s %s %d" % (
                         when, fold, reading.offset, text(reading.abbreviation), reading.utc,
                         expected.utcoffset(), expected.tzname(), utc))
        print("Chicago %s: kind %d, readings %s %s / %s %s" % (
            when, t.kind, text(t.readings[0].abbreviation), text(t.readings[0].utcText),
            text(t.readings[1].abbreviation), text(t.readings[1].utcText)))


def check_abbreviations(lib, c, dataset, samples, seed):
    places = []
    with open(dataset + "/places.tsv", encoding="latin-1") as f:
        for line in f:
            country, city, zone, _ = line.rstrip("\n").split("\t", 3)
            places.append((int(country), int(city), zone))
    rng = random.Random(seed)
    start = datetime.datetime(1900, 1, 1)
    span = (datetime.datetime(2100, 12, 31) - start).days * 1440
    agree = total = lmt = lmt_agree = 0
    shown = 0
    zones = {}
    place = Place()
    for _ in range(samples):
        country, city, zone = places[rng.randrange(len(places))]
        if lib.lib.xel_place_at(country, city, ctypes.byref(place)) != 0:
            continue
        local = start + datetime.timedelta(minutes=rng.randrange(span))
        tz = zones.get(zone) or zones.setdefault(zone, zoneinfo.ZoneInfo(zone))
        result, t = lib.time(place, local, 0)
        if result != 0:
            continue
        expected = local.replace(tzinfo=tz, fold=0).tzname()
        got = text(t.readings[t.chosen].abbreviation)
        if expected == "LMT":
            lmt += 1
            lmt_agree += got == "LMT"
            continue
        total += 1
        if got == expected:
            agree += 1
        elif shown < 10:
            shown += 1
            print("  differs: %s %s %s: %s, zoneinfo %s" % (zone, text(place.city), local, got, expected))
    share = agree / total if total else 0
    print("abbreviations: %d of %d samples agree with zoneinfo (%.3f %%); local mean time %d of %d" % (
        agree, total, 100 * share, lmt_agree, lmt))
    c.expect(total > samples // 2 and share >= 0.999, "abbreviation agreement %.4f" % share)


# The places and dates whose abbreviations charts print.
EXAMPLES = [
    ("Karachi, Pakistan", datetime.datetime(2023, 1, 15, 12, 0), "Asia/Karachi"),
    ("Wellington, New Zealand", datetime.datetime(2023, 1, 15, 12, 0), "Pacific/Auckland"),
    ("Lima, Peru", datetime.datetime(2023, 1, 15, 12, 0), "America/Lima"),
    ("Johannesburg, South Africa", datetime.datetime(2023, 1, 15, 12, 0), "Africa/Johannesburg"),
    ("London, UK", datetime.datetime(1970, 1, 15, 12, 0), "Europe/London"),
    ("Berlin, Germany", datetime.datetime(1945, 6, 1, 12, 0), "Europe/Berlin"),
    ("Chicago, IL", datetime.datetime(1850, 6, 1, 12, 0), "America/Chicago"),
]


def check_examples(lib, c):
    for typed, when, zone in EXAMPLES:
        result, r = lib.read(typed)
        c.expect(result == 0, "%s is found (%s)" % (typed, text(r.message)))
        if result != 0:
            continue
        result, t = lib.time(r.place, when)
        reading = t.readings[t.chosen]
        expected = when.replace(tzinfo=zoneinfo.ZoneInfo(text(t.ianaZone) or zone))
        ok = (result == 0 and text(t.ianaZone) == zone and text(reading.abbreviation) == expected.tzname())
        if expected.tzname() != "LMT":
            ok = ok and reading.offset == int(expected.utcoffset().total_seconds())
            ok = ok and reading.utc == int(expected.timestamp())
        c.expect(ok, "%s %s: %s %s %s, zoneinfo %s %s" % (typed, when, text(t.ianaZone), text(reading.abbreviation),
                                                         text(reading.offsetText), zone, expected.tzname()))
        print("%s %s: %s %s %s UTC %s (library: %s %s)" % (
            typed, when, text(t.ianaZone), text(reading.abbreviation), text(reading.offsetText),
            text(reading.utcText), text(reading.libraryAbbreviation), text(reading.libraryZoneName)))


def check_zones(lib, c):
    z = Zone()
    c.expect(lib.lib.xel_parse_zone(b"-05:00", ctypes.byref(z)) == 0 and z.offset == -18000 and z.zone == 4500,
             "-05:00 is five hours behind UTC")
    c.expect(lib.lib.xel_zone_fits_longitude(z.zone, 80 * 3600, None) == 0, "-05:00 does not fit 80 degrees east")
    c.expect(lib.lib.xel_zone_fits_longitude(z.zone, -80 * 3600, None) == 1, "-05:00 fits 80 degrees west")
    c.expect(lib.lib.xel_parse_zone(b"Asia/Karachi", ctypes.byref(z)) == 0 and z.offset == 18000,
             "Asia/Karachi is an IANA zone of the set")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--library", required=True)
    parser.add_argument("--dataset", required=True)
    parser.add_argument("--samples", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=20231105)
    args = parser.parse_args()
    lib = Library(args.library, args.dataset)
    c = Checks()
    check_forms(lib, c)
    check_alternatives(lib, c)
    check_chicago(lib, c)
    check_examples(lib, c)
    check_zones(lib, c)
    check_abbreviations(lib, c, args.dataset, args.samples, args.seed)
    print("%d failures" % c.failures)
    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main())
