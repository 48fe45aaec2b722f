// The parts of place reading that its three files share: the text forms of
// a place text (answers_place_forms.cpp), the choice among places of one
// name (answers_place_choice.cpp) and the reading itself
// (answers_place_reading.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "xelatlas_c.h"

namespace xel::answers {

// -- Text forms --

// The text without blanks or tabs at either end.
std::string Trim(std::string_view s);
// The comma-separated parts of a text, trimmed, empty parts left out.
std::vector<std::string> SplitParts(std::string_view text);
// parts[from, to) joined with ", ".
std::string Join(const std::vector<std::string>& parts, std::size_t from, std::size_t to);
// Whether a folded key names the United States as a whole ("usa", "u s").
bool IsUnitedStatesForm(const std::string& key);
// "Georgia (GA)": a catalogue entry's name and abbreviation in UTF-8.
std::string EntryLabel(int entry);
// Catalogue entries that a country text names, in the order of the
// library's own passes: names, abbreviations, then alternate names and
// their abbreviations; each entry once (US states and territories only when
// unitedStatesOnly).
std::vector<int> MatchEntries(const std::string& typed, bool unitedStatesOnly);
// County number of a typed county part in a catalogue entry (selecting it),
// or -1.
int ResolveCounty(int entry, const std::string& typed);

// -- Choosing among places --

struct CityOutcome {
  int city = -1;
  int sameName = 0;  // places of that name in the entry
};

// Looks a city part up in an entry (selecting it), within a county when
// county > 0: the place taken among those of that name, and how many there
// are in the entry.
CityOutcome FindCity(int entry, const std::string& cityUtf8, int county);

// The records of an entry whose names equal one name under the search
// comparison: [first, last], or first > last when there are none.
struct NameRun {
  int first = 0, last = -1;
};

// Fills a XelPlace (its size field included) for city of entry (selecting
// it); false when its record cannot be read. The run of the place's name
// goes to *run when run is not null.
bool FillPlace(int entry, int city, XelPlace* out, NameRun* run = nullptr);

// The other places a person may have meant by city of entry, by rank, each
// place once; `run`, when given, is the run FillPlace found for that place.
std::vector<int> Alternatives(int entry, int city, const NameRun* run = nullptr);

}  // namespace xel::answers
