"""Place texts of real records read through the Python package on the
bundled open-data set, judged by the position of the place each means.

Two lists: real_records.tsv, texts written by hand in the forms genealogy
programs and old records use, each with the position of its place read off
a map; and a list generated here from the set's own places, written as long
forms (postal codes, county words, empty parts, a church before the town,
states and countries spelt several ways). For each list at least 95% of the
texts must find a place within 30 km of the one meant, and no text may be
answered with a farther place unless the reading flags it as a guess.

The folder is XELATLAS_TEST_BUNDLED; the tests skip only when no set was
built there.
"""
import math
import os
import random
from collections import Counter
from pathlib import Path

import pytest

import xelatlas

HERE = Path(__file__).resolve().parent
FOLDER = os.environ.get("XELATLAS_TEST_BUNDLED") or str(HERE.parent.parent / "tools" / "builder" / "cache" / "dataset")
NEAR_KM = 30.0
SHARE = 0.95

pytestmark = pytest.mark.skipif(not (Path(FOLDER) / "places.tsv").is_file(),
                                reason="the bundled data set is not built in %s" % FOLDER)


@pytest.fixture(scope="module")
def atlas(tmp_path_factory):
    return xelatlas.Atlas(data=FOLDER, personal=str(tmp_path_factory.mktemp("personal")))


def km(lat1, lon1, lat2, lon2):
    """Great-circle distance on a sphere of the Earth's mean radius."""
    p1, p2 = math.radians(lat1), math.radians(lat2)
    dp, dl = p2 - p1, math.radians(lon2 - lon1)
    a = math.sin(dp / 2) ** 2 + math.cos(p1) * math.cos(p2) * math.sin(dl / 2) ** 2
    return 2 * 6371.0 * math.asin(min(1.0, math.sqrt(a)))


def judge(atlas, cases):
    """Reads every (text, latitude, longitude); returns the texts found
    near, the misses, and the far answers (silent ones apart)."""
    near, missed, far, silent = [], [], [], []
    for text, lat, lon in cases:
        try:
            reading = atlas.read(text)
        except xelatlas.NotFound as miss:
            missed.append("%s: %s" % (text, miss))
            continue
        d = km(lat, lon, reading.place.latitude, reading.place.longitude)
        if d <= NEAR_KM:
            near.append(text)
            continue
        line = "%s -> %s, %s, %s (%.0f km): %s" % (text, reading.place.name, reading.place.county,
                                                   reading.place.country, d, reading.read_as)
        (far if reading.guess else silent).append(line)
    return near, missed, far, silent


def check(atlas, cases):
    near, missed, far, silent = judge(atlas, cases)
    report = "\n".join(["missed:"] + missed + ["far, flagged as a guess:"] + far + ["far, not flagged:"] + silent)
    assert not silent, report
    assert len(near) >= SHARE * len(cases), "%d of %d near\n%s" % (len(near), len(cases), report)


def real_records():
    cases = []
    for line in (HERE / "real_records.tsv").read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        text, lat, lon = line.split("\t")
        cases.append((text, float(lat), float(lon)))
    return cases


def test_the_list_of_real_record_texts_is_read(atlas):
    cases = real_records()
    assert len(cases) >= 150
    check(atlas, cases)


# -- texts generated from the set's places --

# Customary abbreviations of some states, as old records write them.
STATE_FORMS = {"IL": "Ill.", "PA": "Penna.", "MA": "Mass.", "TX": "Tex.", "CA": "Calif.", "MI": "Mich.",
               "WI": "Wis.", "TN": "Tenn.", "OK": "Okla.", "MN": "Minn.", "KS": "Kans.", "NE": "Nebr."}


def generated(atlas, count=480, seed=29):
    """Long forms of randomly chosen places of the set: each text and the
    position of the place it was made from. Places whose name is shared by
    another place of the same county (or of an entry without counties) are
    left out: no text could tell them apart."""
    rows = []
    # The listing of the set's places, in the code page of its names.
    for line in (Path(FOLDER) / "places.tsv").read_text(encoding="cp1252", errors="replace").splitlines():
        entry, index, _zone, label = line.split("\t")
        rows.append((int(entry), int(index), label))
    countries = {c.index: c for c in atlas.countries()}
    us_count = 0
    while us_count in countries and countries[us_count].name in US_STATE_NAMES:
        us_count += 1
    parts = [label.rsplit(", ", 2) for _, _, label in rows]
    # Places of one name in one county (or in an entry without counties):
    # the listing's county, or none.
    shared = Counter((entry, p[0].lower(), p[1] if len(p) == 3 else "") for (entry, _, _), p in zip(rows, parts))
    by_name = Counter((entry, p[0].lower()) for (entry, _, _), p in zip(rows, parts))
    chooser = random.Random(seed)
    cases, seen = [], set()
    while len(cases) < count:
        entry, index, label = rows[chooser.randrange(len(rows))]
        if (entry, index) in seen:
            continue
        seen.add((entry, index))
        place = atlas.place(entry, index)
        name, county, country = place.name, place.county, countries[entry]
        if place.typed_name or any(c in name for c in ",()") or name.isdigit():
            continue
        if shared[(entry, name.lower(), county)] > 1:
            continue
        postal = "%05d" % chooser.randrange(1000, 99999)
        form = len(cases) % 6
        if entry < us_count:
            state, abbreviation = country.name, country.abbreviation
            if not county:
                continue
            old = STATE_FORMS.get(abbreviation, abbreviation)
            text = [
                "%s, %s County, %s, USA" % (name, county, state),
                "%s, %s, %s County, %s, USA" % (name, postal, county, abbreviation),
                ", %s, %s Co., %s" % (name, county, old),
                "%s, %s, %s, United States of America" % (name, county, state),
                "St. Mary's Church, %s, %s, %s, USA" % (name, county, state),
                "%s, , %s, %s" % (name, county, state),
            ][form]
        else:
            where = country.name
            if not county:
                if by_name[(entry, name.lower())] > 1:
                    continue
                text = ["%s, %s" % (name, where), "%s, %s, %s" % (name, postal, where.upper()),
                        ", %s, , %s" % (name, where)][form % 3]
            else:
                text = [
                    "%s, %s, %s" % (name, county, where),
                    "%s, %s, %s, %s" % (name, postal, county, where),
                    ", %s, , %s, %s" % (name, county, where.upper()),
                    "%s, %s" % (name, county),
                    "Cemetery, %s, %s, %s" % (name, county, where),
                    "%s, %s, %s" % (name, county, country.abbreviation),
                ][form]
        cases.append((text, place.latitude, place.longitude))
    return cases


US_STATE_NAMES = {
    "Alabama", "Alaska", "Arizona", "Arkansas", "California", "Colorado", "Connecticut", "Delaware",
    "District of Columbia", "Florida", "Georgia", "Hawaii", "Idaho", "Illinois", "Indiana", "Iowa", "Kansas",
    "Kentucky", "Louisiana", "Maine", "Maryland", "Massachusetts", "Michigan", "Minnesota", "Mississippi",
    "Missouri", "Montana", "Nebraska", "Nevada", "New Hampshire", "New Jersey", "New Mexico", "New York",
    "North Carolina", "North Dakota", "Ohio", "Oklahoma", "Oregon", "Pennsylvania", "Rhode Island",
    "South Carolina", "South Dakota", "Tennessee", "Texas", "Utah", "Vermont", "Virginia", "Washington",
    "West Virginia", "Wisconsin", "Wyoming"}


def test_a_generated_list_of_long_forms_is_read(atlas):
    cases = generated(atlas)
    assert len(cases) >= 400
    check(atlas, cases)
