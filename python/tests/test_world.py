"""The world search from Python: a bare name found in every catalogue
entry, completions as a place picker shows them, ranked suggestions for a
misspelt name (on the small writer-made set and its side tables)."""
import pytest

import xelatlas
from xelatlas import _library as L


def _label(place):
    parts = [place.name] + ([place.county] if place.county else []) + [place.country_abbreviation]
    return ", ".join(parts)


def test_a_bare_name_is_found_worldwide(answers):
    # Illinois' Springfield in Sangamon is the most populous of the three.
    reading = answers.read("Springfield")
    assert (reading.place.name, reading.place.county, reading.place.country) == ("Springfield", "Sangamon",
                                                                              "Illinois")
    assert reading.candidates == () and reading.hint == ""
    assert reading.message.startswith("taken worldwide: Springfield, Sangamon, Illinois (IL)")
    assert answers.find("toronto").country == "Canada"
    assert answers.find("Gotham") is None
    with pytest.raises(xelatlas.NotFound) as caught:
        answers.find("Gotham", strict=True)
    assert (caught.value.part, caught.value.text) == ("city", "Gotham")


def test_a_part_that_names_no_entry_is_kept_as_a_hint(answers):
    reading = answers.read("Toronto, Ontaryo")
    assert (reading.place.name, reading.place.country, reading.hint) == ("Toronto", "Canada", "Ontaryo")
    assert answers.read("Toronto, Ontario, CDN").hint == ""


def test_a_personal_place_comes_before_the_world(answers):
    answers.personal.add("Springfield", like=answers.find("Paris, F"))
    assert answers.find("Springfield").country_abbreviation == L.PERSONAL_ABBREVIATION
    assert answers.find("Springfield, IL").country == "Illinois"


@pytest.mark.parametrize("text, country, limit, expected", [
    ("spr", None, 10, ["Springfield, Sangamon, IL", "Springfield, Clark, IL", "Springfield, Greene, MO"]),
    ("Spr", "MO", 10, ["Springfield, Greene, MO"]),
    ("spr", None, 1, ["Springfield, Sangamon, IL"]),
    ("MONTRE", None, 10, ["Montr\u00e9al, Quebec, CDN"]),
    ("ciudad de m", "Mexico", 10, ["Ciudad de M\u00e9xico, M\u00e9xico, MEX"]),
    ("x", None, 10, []),
])
def test_completions_best_first(answers, text, country, limit, expected):
    found = answers.complete(text, country=country, limit=limit)
    assert [_label(m.place) for m in found] == expected
    assert all(m.kind == "main" and m.distance == 0 for m in found)


@pytest.mark.parametrize("text, country, expected", [
    ("Sprngfield", None, [("Springfield", "IL", 1), ("Springfield", "IL", 1), ("Springfield", "MO", 1)]),
    ("Chicgo", "IL", [("Chicago", "IL", 1)]),
    ("Tornto", None, [("Toronto", "CDN", 1)]),
    ("Pars", "F", [("Paris", "F", 1)]),
    ("Qqqqqqqq", None, []),
])
def test_suggestions_closest_first(answers, text, country, expected):
    found = answers.suggest(text, country=country)
    assert [(m.place.name, m.place.country_abbreviation, m.distance) for m in found] == expected
    assert all(m.name == m.place.name for m in found)


def test_what_the_world_search_refuses(answers):
    with pytest.raises(xelatlas.NotFound) as caught:
        answers.complete("spr", country="Atlantis")
    assert caught.value.part == "country"
    for limit in (0, 1001, True, 2.0):
        with pytest.raises(ValueError):
            answers.suggest("spr", limit=limit)
    with pytest.raises(xelatlas.BadText):
        answers.complete("x" * 300)
    assert answers.complete("\u00a0") == []
