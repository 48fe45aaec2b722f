"""The world search: places found by a name, a prefix or a misspelt name in
every catalogue entry at once, or in one (the C interface's xel_world_find,
xel_world_complete and xel_world_suggest)."""
from typing import List, NamedTuple, Optional, Union

from . import _library as L
from .errors import NoDataSet, NotFound, XelatlasError, check_text
from .places import Country, Place, from_xel

__all__ = ["WorldMatch"]

_KINDS = {L.NAME_MAIN: "main", L.NAME_OTHER: "other", L.NAME_OTHER_SCRIPT: "other script"}
_MOST = 1000  # the most matches one call gives


class WorldMatch(NamedTuple):
    """A place the world search found: the place (under its main name), the
    name that matched as the set stores it, which kind of name that is
    ("main", "other" or "other script") and the edits between it and the
    typed text (0 unless a suggestion)."""

    place: Place
    name: str
    kind: str
    distance: int


def search(session: L.Session, function: str, text: str, country: Union[str, Country, None],
           limit: int) -> List[WorldMatch]:
    """One of the three searches, its answers as WorldMatch (lock taken here)."""
    if isinstance(limit, bool) or not isinstance(limit, int) or not 1 <= limit <= _MOST:
        raise ValueError("limit must be a whole number from 1 to %d: %r" % (_MOST, limit))
    entry = country.name if isinstance(country, Country) else country

    def run() -> List[WorldMatch]:
        out = L.sized_array(L.XelWorldMatch, limit)
        n = check_text(getattr(L.lib(), function)(L.encode(text), L.encode(entry or None), out, limit))
        if n == L.NO_DATA_SET:
            raise NoDataSet("no data set loaded", n)
        if n == L.PLACE_NO_COUNTRY:
            raise NotFound("no country %r" % (entry,), "country", str(entry), n)
        if n == L.OUT_OF_MEMORY:
            raise XelatlasError("the library ran out of memory", n)
        if n < 0:
            raise XelatlasError("the world search failed (%d)" % n, n)
        return [WorldMatch(from_xel(session, out[i].place), L.text(out[i].matchedName),
                           _KINDS.get(out[i].matchedKind, "other"), out[i].distance)
                for i in range(min(n, limit))]
    # The world index is of the data set alone: another personal folder
    # loaded over the same data set answers the same.
    result: List[WorldMatch] = session.call(run, personal_matters=False)
    return result

