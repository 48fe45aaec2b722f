#!/usr/bin/env python3
"""The Python package's answers on the bundled data set, recorded or
checked call by call.

    python_answers.py --library build/libxelatlas.so --data DIR --record tests/golden
    python_answers.py --library build/libxelatlas.so --data DIR --check tests/golden

The package is imported from --package (default: python/ of this source
tree), the library named by $XELATLAS_LIBRARY (--library sets it). Every
case below is a Python expression evaluated in order, in one interpreter
(the library keeps one state for the process); "let NAME = EXPR" also binds
NAME for the cases after it. Each case writes one JSON line: the case, the
repr of the result and its full contents (every field of places, readings,
changes, listings), or the exception's type, message and attributes.

Two records: python_expected.jsonl holds the behaviour the package keeps;
python_expected_changing.jsonl (the CHANGING cases) holds current behaviour
that is meant to change (pickling a tzinfo, localize_many(errors="keep")
on rows that fail, changes(until=None), a personal atlas that cannot be
written, positions out of range, Atlas.near): when one of those changes on
purpose, record again and say in the commit what changed and why. Check
mode compares both and prints a unified diff of the first differing cases.

HOME and XDG_DATA_HOME point into a temporary folder and $XELATLAS_DATA is
the data set; the folders read <DATA>, <TMP> and <LIBRARY> in the record.
"""
import argparse
import dataclasses
import datetime as dt
import enum
import itertools
import json
import os
import pickle
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # nothing written into the source tree
sys.path.insert(0, HERE)
import golden_support as gs  # noqa: E402

MAIN = "python_expected.jsonl"
CHANGING = "python_expected_changing.jsonl"
UTC = dt.timezone.utc
H = dt.timedelta(hours=1)

# -- the cases -------------------------------------------------------------

CASES = r"""
# the package and its atlas
xelatlas.__version__
sorted(xelatlas.__all__)
os.path.basename(xelatlas.library_path())
isinstance(xelatlas.LOCK, type(threading.RLock()))
let atlas = xelatlas.Atlas(data=DATA, personal=PERSONAL)
atlas
atlas.data == DATA and atlas.personal_folder == PERSONAL
atlas.revision
atlas.format
xelatlas.Atlas(data=DATA, personal=PERSONAL).format
xelatlas.Atlas().data
xelatlas.Atlas().personal_folder
xelatlas.Atlas(data=EMPTY, personal=PERSONAL)
xelatlas.Atlas(data=os.path.join(TMP, "no-such-folder"), personal=PERSONAL)
with_environment({"XELATLAS_DATA": os.path.join(TMP, "missing")}, lambda: xelatlas.Atlas())
with_environment({"XELATLAS_DATA": DATA, "XDG_DATA_HOME": os.path.join(TMP, "xdg2")}, lambda: xelatlas.Atlas().personal_folder)

# find: places as people write them
let chicago = atlas.find("Chicago, IL")
chicago.tzinfo
str(chicago.tzinfo)
chicago.fields
chicago.iana_zone
atlas.find("Chicago, Cook, IL") == chicago
hash(atlas.find("chicago, il")) == hash(chicago)
atlas.find("Springfield, Sangamon County, Illinois")
atlas.find("Springfield, Illinois, USA")
atlas.find("Springfield, Ill.")
atlas.find("Evanston, Cook County, IL")
atlas.find("Los Angeles, Los Angeles, CA")
atlas.find("Montreal, QC, Canada")
atlas.find("Montréal, Québec, Canada")
atlas.find("Vancouver, BC, Canada")
atlas.find("Sydney, NSW, Australia")
atlas.find("Paris, Ile-de-France, France")
atlas.find("Cork, Co. Cork, Ireland")
atlas.find("Washington, D.C.")
atlas.find("Seoul, Korea, South")
atlas.find("Seoul, South Korea")
atlas.find("Munich, BY, Germany")
atlas.find("London, UK")
atlas.find("Zürich, CHE")
atlas.find("Köln, DEU")
atlas.find("Koln, Germany")
atlas.find("São Paulo, Brazil")
atlas.find("Ft. Worth, TX")
atlas.find("Saint Louis, MO")
# other names
atlas.find("Bombay, India")
atlas.find("Peking, China")
atlas.find("Leningrad, Russia")
let frankfurt = atlas.find("Frankfurt, Germany")
frankfurt.alternatives
atlas.find("Frankfurt (Oder), Germany")
atlas.find("Frankfurt (Oder), Germany").alternatives
# states and countries of one name
atlas.read("Tbilisi, Georgia")
atlas.read("Tbilisi, Georgia").candidates
atlas.read("Tbilisi, Georgia").place.iana_zone
atlas.read("Atlanta, Georgia")
atlas.read("Springfield, IL")
atlas.read("Springfield, Sangamon County, Illinois").county_given
# places of one name
let morehead = atlas.find("Morehead, KY")
morehead.alternatives
morehead.alternatives[0].alternatives
atlas.find("Morehead, Rowan County, KY")
atlas.read("Morehead, KY").message
chicago.alternatives
# misses
atlas.find("Gotham, IL")
atlas.find("Qqqqville, Illinois")
atlas.find("Qqqqville, Illinois", strict=True)
atlas.find("Springfield, Nowhere County, IL")
atlas.find("Paris, Atlantis")
atlas.find("Springfield, USA")
atlas.find("Chicago")
atlas.find("Nowhere Farm")
atlas.find(", FRA")
atlas.find("")
atlas.read("Gotham, IL")
atlas.read("Springfield, Nowhere County, IL")
# texts the library cannot take
atlas.find("x" * 1100 + ", IL")
atlas.find("x" * 300 + ", IL")
atlas.find("Chicago\udcff, IL")
atlas.find(b"Chicago, IL")

# soundex and listings
atlas.sounds_like("Springfeld | IL")
atlas.sounds_like("Mnchen | DEU")
atlas.sounds_like("Qqqq | IL")
atlas.sounds_like("Springfield | Atlantis")
atlas.sounds_like("Cabin")
list(atlas.countries())
list(atlas.alternates())
atlas.country("France")
atlas.country("GEO")
atlas.country("Georgia")
atlas.country(13)
atlas.country("Atlantis")
atlas.country(9999)
list(atlas.counties("IL"))
list(atlas.counties("FRA"))
list(atlas.counties("DC"))
list(atlas.counties(atlas.country("Georgia")))
first(atlas.cities("FRA"), 8)
first(atlas.cities("DEU", other_names=True), 8)
count(atlas.cities("DC"))
count(atlas.cities("DC", other_names=True))
count(atlas.cities("IL"))
first_and_others_survive(atlas)
list(atlas.zones())
atlas.place("IL", 0)
atlas.place(13, 230)
atlas.place("DEU", 2)
atlas.place("IL", 999999)
atlas.cities("Atlantis")

# zone texts
atlas.parse_zone("-05:00")
atlas.parse_zone("UTC+5:30")
atlas.parse_zone("+0545")
atlas.parse_zone("EST")
atlas.parse_zone("US Eastern")
atlas.parse_zone("America/Chicago")
atlas.parse_zone("Asia/Kolkata")
atlas.parse_zone("Europe/Paris")
atlas.parse_zone("5")
atlas.parse_zone("Nowhere/Zone")
atlas.parse_zone("")

# the tzinfo: local mean time, standard, daylight, war and double time
let tz = chicago.tzinfo
offsets(tz, 1850, 6, 1, 12)
offsets(tz, 1883, 11, 18, 11, 50)
offsets(tz, 1883, 11, 18, 12, 5)
offsets(tz, 1918, 7, 1, 12)
offsets(tz, 1944, 7, 1, 12)
offsets(tz, 1950, 1, 1, 12)
offsets(tz, 2023, 11, 5, 0, 59)
offsets(tz, 2023, 11, 5, 1, 0)
offsets(tz, 2023, 11, 5, 1, 30)
offsets(tz, 2023, 11, 5, 1, 59)
offsets(tz, 2023, 11, 5, 2, 0)
offsets(tz, 2023, 3, 12, 1, 59)
offsets(tz, 2023, 3, 12, 2, 0)
offsets(tz, 2023, 3, 12, 2, 30)
offsets(tz, 2023, 3, 12, 3, 0)
offsets(tz, 3440, 6, 1)
offsets(tz, 3441, 1, 1)
tz.utcoffset(None)
tz.dst(None)
tz.tzname(None)
tz.fromutc(dt.datetime(2023, 1, 1))
tz.fromutc("2023-01-01")
round_trip(tz, dt.datetime(1883, 11, 18, 17, tzinfo=UTC), 180, 15)
round_trip(tz, dt.datetime(1918, 3, 31, 7, tzinfo=UTC), 120, 15)
round_trip(tz, dt.datetime(2023, 11, 5, 5, tzinfo=UTC), 180, 15)
round_trip(tz, dt.datetime(2023, 3, 12, 7, tzinfo=UTC), 120, 15)
let ulm = atlas.find("Ulm, DEU")
dt.datetime(1879, 3, 14, 11, 30, tzinfo=ulm.tzinfo).astimezone(UTC)
offsets(atlas.find("Paris, FRA").tzinfo, 1911, 3, 10, 23, 55)
offsets(atlas.find("Paris, FRA").tzinfo, 1945, 6, 1, 12)
offsets(atlas.find("London, UK").tzinfo, 1941, 6, 1, 12)
offsets(atlas.find("London, UK").tzinfo, 1970, 1, 15, 12)
offsets(atlas.find("Berlin, Germany").tzinfo, 1945, 6, 1, 12)
offsets(atlas.find("Karachi, Pakistan").tzinfo, 2023, 1, 15, 12)
offsets(atlas.find("Wellington, New Zealand").tzinfo, 2023, 1, 15, 12)
offsets(atlas.find("Wellington, New Zealand").tzinfo, 2023, 4, 2, 2, 30)
offsets(atlas.find("Lima, Peru").tzinfo, 2023, 1, 15, 12)
offsets(atlas.find("Johannesburg, South Africa").tzinfo, 2023, 1, 15, 12)
offsets(atlas.find("Kolkata, India").tzinfo, 1942, 9, 1, 12)
offsets(atlas.find("Kathmandu, Nepal").tzinfo, 1990, 1, 1, 12)
offsets(atlas.find("Adelaide, Australia").tzinfo, 2023, 4, 2, 2, 30)
offsets(atlas.find("Sydney, NSW, Australia").tzinfo, 2023, 10, 1, 2, 30)
offsets(atlas.find("St. John's, NL, Canada").tzinfo, 2023, 11, 5, 1, 30)
offsets(atlas.find("Apia, Samoa").tzinfo, 2011, 12, 30, 12)
offsets(atlas.find("Tbilisi, Georgia").tzinfo, 1975, 11, 2, 23, 45)
offsets(atlas.find("Juneau, AK").tzinfo, 1867, 10, 18, 12)
offsets(atlas.find("Indianapolis, IN").tzinfo, 2005, 7, 1, 12)
offsets(atlas.find("Phoenix, AZ").tzinfo, 1942, 6, 1, 12)
offsets(atlas.find("Phoenix, AZ").tzinfo, 1967, 6, 1, 12)

# clock_at: both readings of a repeated or skipped wall time
chicago.clock_at(dt.datetime(1918, 7, 1, 12))
chicago.clock_at(dt.datetime(1918, 7, 1, 12)).dst
chicago.clock_at(dt.datetime(1850, 1, 1))
chicago.clock_at(dt.datetime(1944, 7, 1, 12))
chicago.clock_at(dt.datetime(2023, 11, 5, 1, 30))
chicago.clock_at(dt.datetime(2023, 11, 5, 1, 30, fold=1))
chicago.clock_at(dt.datetime(2023, 11, 5, 1, 30)).repeated
chicago.clock_at(dt.datetime(2023, 3, 12, 2, 30))
chicago.clock_at(dt.datetime(2023, 3, 12, 2, 30, fold=1))
chicago.clock_at(dt.datetime(2023, 3, 12, 2, 30)).skipped
chicago.clock_at(dt.datetime(1883, 11, 18, 12, 5))
chicago.clock_at(dt.datetime(1883, 11, 18, 12, 5, fold=1))
chicago.clock_at(dt.datetime(2023, 11, 5, 7, 30, tzinfo=UTC))
chicago.clock_at(dt.datetime(2023, 11, 5, 6, 30, tzinfo=UTC))
chicago.clock_at(dt.datetime(2023, 7, 1, 12, tzinfo=dt.timezone(dt.timedelta(hours=2))))
atlas.find("Paris, FRA").clock_at(dt.datetime(1930, 1, 1, 12))
atlas.find("Paris, FRA").clock_at(dt.datetime(1890, 3, 14, 6, 30))
atlas.find("Bombay, India").clock_at(dt.datetime(1942, 9, 1, 12))
atlas.find("Apia, Samoa").clock_at(dt.datetime(2011, 12, 30, 12))
atlas.find("Adelaide, Australia").clock_at(dt.datetime(2023, 4, 2, 2, 30, fold=1))
chicago.clock_at(dt.datetime(3001, 1, 1))

# changes
chicago.changes(until=1920)
atlas.find("Paris, FRA").changes(until=1912)
atlas.find("Tokyo, Japan").changes()
atlas.find("Kolkata, India").changes(until=2000)
atlas.find("Apia, Samoa").changes(until=2012)
atlas.find("Lagos, Nigeria").changes(until=1920)
atlas.find("Phoenix, AZ").changes(until=1970)
changes_summary(chicago.changes(until=2037))
changes_summary(chicago.changes(until=2100))
changes_summary(atlas.find("London, UK").changes(until=1960))
changes_agree_with_tzinfo(chicago, 2030)
chicago.changes(until=1800)

# bulk conversion
let rows = [("Chicago, IL", dt.datetime(1880, 6, 1, 12)), (chicago, dt.datetime(1970, 10, 25, 1, 30, fold=1)), ("Paris, FRA", dt.datetime(1950, 1, 1, 12)), ("Chicago, IL", dt.datetime(2023, 11, 5, 1, 30)), ("Chicago, IL", dt.datetime(2023, 11, 5, 1, 30, fold=1)), ("Chicago, IL", dt.datetime(2023, 3, 12, 2, 30)), (chicago, dt.datetime(2023, 11, 5, 7, 30, tzinfo=UTC)), ("Bombay, India", dt.datetime(1942, 9, 1, 12)), ("Tbilisi, Georgia", dt.datetime(1975, 11, 2, 23, 45))]
atlas.localize_many(rows)
atlas.localize_many(rows).columns()
atlas.localize_many(rows, fold=1).columns()
atlas.localize_many(rows, errors="keep").columns()
xelatlas.localize_many(atlas, rows[:2]).utc
atlas.localize_many(rows + [("Gotham, IL", dt.datetime(1950, 1, 1))])
atlas.localize_many(rows, errors="bogus")
atlas.localize_many([])

# settings
set_and_reset(atlas, "abbreviations", lambda: atlas.find("Chicago, IL"))
set_and_reset(atlas, "dup_flag", lambda: atlas.find("Morehead, KY").fields)
set_and_reset(atlas, "half_hour_dst", lambda: atlas.find("Kolkata, India").clock_at(dt.datetime(1942, 9, 1, 12)))
set_and_reset(atlas, "illinois", lambda: chicago.clock_at(dt.datetime(1944, 7, 1, 12)))
atlas.set_option("colour", True)

# the personal atlas
atlas.personal
len(atlas.personal)
list(atlas.personal)
let paris = atlas.find("Paris, FRA")
atlas.personal.add("Zürich “Alt”", like=paris, latitude=47.3769)
atlas.personal.add("Cabin", latitude=45.5, longitude=-84.25, zone=4500, time_table_code=466)
atlas.personal.add("Farm", latitude=40.1, longitude=-88.2, zone="America/Chicago")
atlas.personal.add("Shore", latitude=39.3643, longitude=-74.4229, zone="-05:00", time_table_code=6)
atlas.personal.add("Hut", latitude=-33.9, longitude=151.2, zone=atlas.parse_zone("UTC+10:00"), time_table_code=6)
atlas.personal.add("Mistake", latitude=40.0, longitude=-80.0, zone="+05:00", time_table_code=51)
atlas.find("Mistake")
atlas.personal.add("Mistake", latitude=40.0, longitude=-80.0, zone="+05:00", time_table_code=51, force=True)
atlas.personal.add("Nowhere")
atlas.personal.add("Nowhere", latitude=1.0, longitude=1.0, zone="Nowhere/Zone", time_table_code=6)
atlas.personal.add("x" * 61, like=paris)
atlas.personal.add("Caf\udce9", like=paris)
atlas.personal
len(atlas.personal)
list(atlas.personal)
os.path.isfile(os.path.join(PERSONAL, "xelpa.dat"))
atlas.find("cabin")
atlas.find("Farm").clock_at(dt.datetime(2023, 3, 12, 2, 30))
atlas.find("Farm").changes(until=1884)
atlas.find("Zürich “Alt”")
atlas.find("Zürich \"Alt\"")
atlas.sounds_like("Kabin")
atlas.sounds_like("Farm")
list(atlas.countries())[-1]
let unknown = atlas.personal.add("Unknown clock", like=paris, time_table_code=0)
unknown.clock_at(dt.datetime(1950, 1, 1))
dt.datetime(1950, 1, 1, tzinfo=unknown.tzinfo).astimezone(UTC)
atlas.personal.delete(unknown)
atlas.personal.delete("Cabin")
atlas.personal.delete(0)
atlas.personal.delete(99)
atlas.personal.delete("Nope")
list(atlas.personal)
let other = xelatlas.Atlas(data=DATA, personal=folder("other-personal"))
len(other.personal)
other.personal.add("Only In Other", like=paris)
len(atlas.personal)
len(other.personal)
atlas.find("Only In Other")
other.find("Only In Other")

# places by index, as the zoneinfo tests draw them
sample_places(atlas, 2500)
"""

CHANGING_CASES = r"""
# pickling a tzinfo
let fresh = xelatlas.Atlas(data=DATA, personal=PERSONAL)
let unused = fresh.find("Chicago, IL").tzinfo
pickle_outcome(unused)
let used = fresh.find("Paris, FRA").tzinfo
used.utcoffset(dt.datetime(2023, 7, 1, 12))
pickle_outcome(used)
pickle_outcome(fresh.find("Chicago, IL"))
# localize_many(errors="keep") on rows that fail
let bad_rows = [("Chicago, IL", dt.datetime(2023, 1, 1)), ("Gotham, IL", dt.datetime(2023, 1, 1)), ("Paris, Atlantis", dt.datetime(2023, 1, 1)), ("Springfield, Nowhere County, IL", dt.datetime(2023, 1, 1)), ("x" * 1100 + ", IL", dt.datetime(2023, 1, 1)), ("Chicago", dt.datetime(2023, 1, 1)), (fresh.find("Chicago, IL"), dt.datetime(3500, 1, 1)), ("Chicago, IL", "2023-01-01 12:00")]
fresh.localize_many(bad_rows[:7], errors="keep")
fresh.localize_many(bad_rows[:7], errors="keep").columns()
fresh.localize_many(bad_rows, errors="keep")
# changes(until=None)
fresh.find("Chicago, IL").changes(until=None)
# a personal atlas that cannot be written
let blocked = xelatlas.Atlas(data=DATA, personal=blocked_folder())
blocked.personal.add("Nowhere To Write", like=fresh.find("Paris, FRA"))
list(blocked.personal)
blocked.find("Nowhere To Write")
blocked.personal.delete("Nowhere To Write")
let unmade = xelatlas.Atlas(data=DATA, personal=os.path.join(TMP, "not-made-yet"))
unmade.personal.add("Not Made", like=fresh.find("Paris, FRA"))
os.path.isdir(os.path.join(TMP, "not-made-yet"))
# positions out of range
fresh.personal.add("North Of The Pole", latitude=95.0, longitude=0.0, zone=0, time_table_code=6)
fresh.personal.add("Past The Date Line", latitude=10.0, longitude=200.0, zone=0, time_table_code=6)
fresh.personal.add("Past The Date Line", latitude=10.0, longitude=200.0, zone=0, time_table_code=6, force=True)
fresh.personal.add("South Of The Pole", latitude=-91.0, longitude=-181.0, zone=0, time_table_code=6, force=True)
list(fresh.personal)
fresh.find("North Of The Pole").clock_at(dt.datetime(1850, 1, 1))
fresh.personal.delete("North Of The Pole")
fresh.personal.delete("Past The Date Line")
fresh.personal.delete("South Of The Pole")
# Atlas.near
hasattr(fresh, "near")
fresh.near(41.88, -87.63)
"""

# -- helpers the cases call ----------------------------------------------


def first(iterable, n=5):
    return list(itertools.islice(iterable, n))


def count(iterable):
    return sum(1 for _ in iterable)


def offsets(tz, *wall):
    """utcoffset, dst, tzname and the UTC instant of a wall time, fold=0 and fold=1."""
    out = {}
    for fold in (0, 1):
        local = dt.datetime(*wall, tzinfo=tz, fold=fold)
        out["fold=%d" % fold] = [local.utcoffset(), local.dst(), local.tzname(), local.astimezone(UTC)]
    return out


def round_trip(tz, start, minutes, step):
    """UTC instants from start every step minutes: the local time with its
    fold, and whether both conversions come back to the instant."""
    out = []
    for m in range(0, minutes + 1, step):
        u = start + dt.timedelta(minutes=m)
        local = u.astimezone(tz)
        again = local.replace(tzinfo=None).replace(tzinfo=tz, fold=local.fold).astimezone(UTC)
        out.append([u, local.replace(tzinfo=None), local.fold, local.tzname(), local.astimezone(UTC) == u, again == u])
    return out


def changes_summary(changes):
    return {"count": len(changes), "first": changes[:3], "last": changes[-3:],
            "every 40th": changes[::40], "increasing": all(a.utc < b.utc for a, b in zip(changes, changes[1:]))}


def changes_agree_with_tzinfo(place, until):
    """Whether each change's local time is its instant in the place's tzinfo."""
    changes = place.changes(until=until)
    return [len(changes), all(c.local == c.utc.astimezone(place.tzinfo) for c in changes),
            all(c.local.utcoffset() == c.reading.utc_offset for c in changes)]


def first_and_others_survive(atlas):
    """A listing read while other calls are made between its items."""
    cities = atlas.cities("DC")
    head = next(cities)
    atlas.find("Paris, FRA")
    return [head.name] + [p.name for p in cities]


def set_and_reset(atlas, name, read):
    before = read()
    atlas.set_option(name, True)
    try:
        during = read()
    finally:
        atlas.set_option(name, False)
    return {"before": before, "set": during, "after": read()}


def with_environment(values, call):
    saved = {k: os.environ.get(k) for k in values}
    os.environ.update(values)
    try:
        return call()
    finally:
        for k, v in saved.items():
            if v is None:
                os.environ.pop(k, None)
            else:
                os.environ[k] = v


def sample_places(atlas, step):
    """Every step-th place of places.tsv: its Place, IANA zone and clock on two days."""
    out = []
    with open(os.path.join(DATA, "places.tsv"), encoding="latin-1") as f:
        for number, line in enumerate(f):
            if number % step:
                continue
            country, city, iana = line.rstrip("\n").split("\t")[:3]
            place = atlas.place(int(country), int(city))
            readings = []
            for wall in (dt.datetime(1950, 7, 1, 12), dt.datetime(2023, 1, 15, 12)):
                local = wall.replace(tzinfo=place.tzinfo)
                readings.append([local.utcoffset(), local.tzname()])
            out.append([number, iana, repr(place), place.iana_zone, readings])
    return out


def folder(name):
    path = os.path.join(TMP, name)
    os.makedirs(path, exist_ok=True)
    return path


def blocked_folder():
    """A personal folder whose atlas file cannot be written: a path under a plain file."""
    blocker = os.path.join(TMP, "a-file")
    with open(blocker, "w") as f:
        f.write("not a folder\n")
    return os.path.join(blocker, "personal")


def pickle_outcome(value):
    """What pickling a value gives, and unpickling it (the pickle's bytes
    hold the folders' paths, so only whether it works is recorded)."""
    try:
        data = pickle.dumps(value)
    except Exception as e:
        return {"dumps": describe_exception(e)}
    try:
        copy = pickle.loads(data)
    except Exception as e:
        return {"dumps": "ok", "loads": describe_exception(e)}
    return {"dumps": "ok", "loads": "ok", "type": type(copy).__name__, "repr": repr(copy)}


# -- describing results ----------------------------------------------------


def describe(value, depth=0):
    """A JSON value holding everything a result says."""
    import xelatlas
    from xelatlas.clock import PlaceTime
    if depth > 12:
        return repr(value)
    d = lambda v: describe(v, depth + 1)  # noqa: E731
    if value is None or isinstance(value, (bool, str)):
        return value
    if isinstance(value, enum.Enum):
        return repr(value)
    if isinstance(value, int):
        return value
    if isinstance(value, float):
        return repr(value)
    if isinstance(value, dt.datetime):
        out = {"datetime": value.isoformat(), "fold": value.fold}
        if isinstance(value.tzinfo, PlaceTime):
            out["tz"] = str(value.tzinfo)
            out["tzname"] = value.tzname()
        return out
    if isinstance(value, dt.timedelta):
        return "timedelta(seconds=%r)" % value.total_seconds()
    if isinstance(value, BaseException):
        return describe_exception(value)
    if isinstance(value, xelatlas.Place):
        fields = {f.name: d(getattr(value, f.name)) for f in dataclasses.fields(value) if not f.name.startswith("_")}
        return {"Place": repr(value), **fields}
    if isinstance(value, xelatlas.Localized):
        return {"Localized": repr(value), "len": len(value), "utc": d(value.utc), "readings": d(value.readings),
                "kinds": d(value.kinds), "errors": d(value.errors)}
    if dataclasses.is_dataclass(value) and not isinstance(value, type):
        fields = {f.name: d(getattr(value, f.name)) for f in dataclasses.fields(value) if not f.name.startswith("_")}
        return {type(value).__name__: repr(value), **fields}
    if isinstance(value, tuple) and hasattr(value, "_fields"):
        return {type(value).__name__: {k: d(getattr(value, k)) for k in value._fields}}
    if isinstance(value, (list, tuple)):
        return [d(v) for v in value]
    if isinstance(value, dict):
        return {str(k): d(v) for k, v in value.items()}
    if isinstance(value, (PlaceTime, xelatlas.Atlas, xelatlas.PersonalAtlas)):
        return {type(value).__name__: repr(value)}
    return {type(value).__name__: repr(value)}


def describe_exception(e):
    out = {"type": type(e).__name__, "message": str(e)}
    for attribute in ("code", "part", "text"):
        if hasattr(e, attribute):
            out[attribute] = getattr(e, attribute)
    return out


# -- running the cases -----------------------------------------------------


def parse_cases(text):
    cases = []
    for line in text.split("\n"):
        if line.strip() and not line.lstrip().startswith("#"):
            cases.append(line.strip())
    return cases


def run_cases(cases, namespace, marks):
    lines = []
    for number, case in enumerate(cases, 1):
        name, expression = None, case
        if case.startswith("let "):
            name, expression = [p.strip() for p in case[4:].split("=", 1)]
        entry = {"n": number, "case": case}
        try:
            value = eval(expression, namespace)  # noqa: S307 (the cases are this file's own)
            if name:
                namespace[name] = value
            entry["repr"] = repr(value) if not isinstance(value, (list, dict)) else "%s of %d" % (
                type(value).__name__, len(value))
            entry["result"] = describe(value)
        except Exception as e:  # the exception is the answer
            entry["raises"] = describe_exception(e)
        lines.append(marks.text(json.dumps(entry, ensure_ascii=False, sort_keys=False)))
    return "\n".join(lines) + "\n"


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--data", required=True, help="the data set folder (the bundled set)")
    parser.add_argument("--library", help="libxelatlas.so to load (default: $XELATLAS_LIBRARY)")
    parser.add_argument("--package", default=os.path.join(os.path.dirname(os.path.dirname(HERE)), "python"),
                        help="the folder holding the xelatlas package")
    mode = parser.add_mutually_exclusive_group(required=True)
    mode.add_argument("--record", metavar="DIR")
    mode.add_argument("--check", metavar="DIR")
    args = parser.parse_args()

    data = os.path.abspath(args.data)
    if not os.path.isfile(os.path.join(data, "places.tsv")):
        print("python_answers: no data set at %s" % data)
        return 2
    library = os.path.abspath(args.library) if args.library else os.environ.get("XELATLAS_LIBRARY", "")
    tmp = tempfile.mkdtemp(prefix="xelatlas-golden-python-")
    try:
        env = gs.clean_environment(tmp, data)
        for key in ("HOME", "XDG_DATA_HOME", "XELATLAS_DATA", "TZ"):
            os.environ[key] = env[key]
        if library:
            os.environ["XELATLAS_LIBRARY"] = library
        time.tzset()
        sys.path.insert(0, os.path.abspath(args.package))
        import threading

        import xelatlas
        personal = os.path.join(tmp, "personal")
        empty = os.path.join(tmp, "empty")
        os.makedirs(personal)
        os.makedirs(empty)
        namespace = {"xelatlas": xelatlas, "dt": dt, "os": os, "threading": threading, "UTC": UTC, "H": H,
                     "DATA": data, "TMP": tmp, "PERSONAL": personal, "EMPTY": empty}
        namespace.update({f.__name__: f for f in (first, count, offsets, round_trip, changes_summary,
                                                  changes_agree_with_tzinfo, first_and_others_survive,
                                                  set_and_reset, with_environment, sample_places, folder,
                                                  blocked_folder, pickle_outcome)})
        global DATA, TMP
        DATA, TMP = data, tmp
        marks = gs.Placeholders([("DATA", data), ("TMP", tmp), ("LIBRARY", library),
                                 ("PACKAGE", os.path.abspath(args.package))])
        started = time.monotonic()
        main_text = run_cases(parse_cases(CASES), namespace, marks)
        changing_text = run_cases(parse_cases(CHANGING_CASES), namespace, marks)
        elapsed = time.monotonic() - started
    finally:
        shutil.rmtree(tmp, ignore_errors=True)

    records = ((MAIN, main_text, "kept"), (CHANGING, changing_text, "meant to change"))
    if args.record:
        os.makedirs(args.record, exist_ok=True)
        for name, text, _ in records:
            gs.write_text(os.path.join(args.record, name), text)
        print("recorded %d + %d cases in %s (%.1f s)" % (len(parse_cases(CASES)), len(parse_cases(CHANGING_CASES)),
                                                         args.record, elapsed))
        return 0
    failed = False
    for name, text, what in records:
        path = os.path.join(args.check, name)
        if not os.path.exists(path):
            print("python_answers: nothing recorded at %s" % path)
            return 2
        differing = gs.report_differences(gs.read_text(path), text, name, blocks=gs.split_lines)
        if differing:
            failed = True
            print("python_answers: %d cases differ from %s (behaviour %s%s)" % (
                differing, path, what,
                ": if the change is deliberate, record again and explain it in the commit" if what != "kept" else ""))
    if failed:
        return 1
    print("python_answers: %d + %d cases as recorded (%.1f s)" % (len(parse_cases(CASES)),
                                                                  len(parse_cases(CHANGING_CASES)), elapsed))
    return 0


DATA = TMP = ""

if __name__ == "__main__":
    sys.exit(main())
