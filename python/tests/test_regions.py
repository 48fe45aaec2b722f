"""Atlas.regions on the small writer-made set with its subdivisions and a
regions table: the territories a region text names, best first, as the
library's C interface lists them."""
import shutil

import pytest

import xelatlas

# Catalogue indexes of the small set: 0 Illinois, 1 Missouri, 3 Canada
# (counties 1 Ontario, 2 Quebec), 5 France.
REGIONS = ("xelatlas regions 1 20261216\n"
           "Kanada\tCanada\ttranslation\t3\t-1\t0\t0\tiso-codes ISO 3166-1 (de)\n"
           "Upper Canada\tUpper Canada\thistoric division\t3\t1\t1791\t1841\tWikipedia: Upper Canada\n"
           "Illinois Country\tIllinois Country\thistoric division\t0\t-1\t1717\t1763\tWikipedia: Illinois Country\n"
           "Illinois Country\tIllinois Country\thistoric division\t1\t-1\t1717\t1763\tWikipedia: Illinois Country\n"
           "Kanada\tCanada\tnickname\t3\t-1\t0\t0\ta damaged row: no such kind\n")
SUBDIVISIONS = ("xelatlas subdivisions 1 20261216\n"
                "3\t1\tON\tOntario\t1\n"
                "3\t2\tQC\tQu\u00e9bec\t1\n")


@pytest.fixture(scope="module")
def regions_set(fixture_set, tmp_path_factory) -> str:
    folder = tmp_path_factory.mktemp("regions_set") / "set"
    shutil.copytree(fixture_set, folder)
    (folder / "xelregions.txt").write_text(REGIONS, encoding="utf-8")
    (folder / "xelsubd.txt").write_text(SUBDIVISIONS, encoding="utf-8")
    return str(folder)


@pytest.fixture
def atlas(regions_set, tmp_path):
    return xelatlas.Atlas(data=regions_set, personal=str(tmp_path))


@pytest.mark.parametrize("text, expected", [
    ("Kanada", [("Canada", None, "Canada", "translation", None, None)]),
    ("KANADA", [("Canada", None, "Canada", "translation", None, None)]),
    ("Upper Canada", [("Canada", "Ontario", "Upper Canada", "historic division", 1791, 1841)]),
    ("Illinois Country", [("Illinois", None, "Illinois Country", "historic division", 1717, 1763),
                          ("Missouri", None, "Illinois Country", "historic division", 1717, 1763)]),
    ("quebec", [("Canada", "Quebec", "Qu\u00e9bec", "division", None, None)]),
    ("Atlantis", []),
])
def test_regions_names_the_territories_best_first(atlas, text, expected):
    got = [(t.country.name, t.county.name if t.county else None, t.named, t.kind, t.from_year, t.to_year)
           for t in atlas.regions(text)]
    assert got == expected


def test_a_target_carries_its_entry_county_and_source(atlas):
    (target,) = atlas.regions("Upper Canada")
    assert target.country == xelatlas.Country(3, "Canada", "CDN")
    assert target.county == xelatlas.County(1, "Ontario")
    assert target.source == "Wikipedia: Upper Canada"
    # The entry answers as find() would use it.
    assert atlas.find("Toronto, %s, %s" % (target.county.name, target.country.abbreviation)).name == "Toronto"


def test_a_text_the_library_refuses_is_an_error(atlas):
    with pytest.raises(xelatlas.XelatlasError):
        atlas.regions("x" * 300)
