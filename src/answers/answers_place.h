// The parts of place reading that its three files share: the text forms of
// a place text (answers_place_forms.cpp), the choice among places of one
// name (answers_place_choice.cpp) and the reading itself
// (answers_place_reading.cpp).
#pragma once

#include <cstddef>
#include <span>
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
std::string Join(std::span<const std::string> parts, std::size_t from, std::size_t to);
// Whether a folded key names the United States as a whole ("usa", "u s").
bool IsUnitedStatesForm(const std::string& key);
// "Georgia (GA)": a catalogue entry's name and abbreviation in UTF-8.
std::string EntryLabel(int entry);
// Whether a folded key is an entry's own name or abbreviation (not one of
// its other names).
bool IsOwnName(int entry, const std::string& key);
// Catalogue entries that a country text names, in the order of the
// library's own passes: names, abbreviations, then alternate names and
// their abbreviations; each entry once (US states and territories only when
// unitedStatesOnly).
std::vector<int> MatchEntries(const std::string& typed, bool unitedStatesOnly);
// County number of a typed county part in a catalogue entry (selecting it),
// or -1.
int ResolveCounty(int entry, const std::string& typed);
// The same by the entry's own county names alone (no ISO 3166-2 codes or
// names of the side table), or -1; it selects the entry only the first
// time it reads the entry's counties after a load.
int CountyNamed(int entry, const std::string& typed);
// The stored name (UTF-8) of county `number` of an entry, or empty.
std::string CountyName(int entry, int number);

// A first-level division (or a part of one) of some catalogue entry.
struct EntryCounty {
  int entry = -1;
  int county = -1;
};
// The divisions of every catalogue entry that a part names by their ISO
// 3166-2 name or code ("Ontario", "NSW", "AU-NSW"; a code only in
// capitals): first-level divisions first, in catalogue order.
std::vector<EntryCounty> DivisionsNamed(const std::string& typed);

// Whether a part is a postal code or another number ("77186", "D-80331").
bool IsNumberPart(const std::string& part);
// Whether a part names a building, street or burial ground rather than a
// town ("Château", "Basilique", "St Mary's Church", "12 Rue Royale").
bool IsBuildingPart(const std::string& part);

// Other forms of a town part to try when it names no place as typed: the
// name an old record's abbreviation stands for ("Balto." Baltimore), the
// name without the words around it ("Town of Hempstead", "near Boston",
// "Salem Twp."); each with what was done, in words.
struct TownForm {
  std::string name;
  std::string note;
};
std::vector<TownForm> TownForms(const std::string& city);

// The two-letter state codes of a metropolitan area's part ("DE-MD-NJ",
// "IL-MO"), in order; empty for any other part.
std::vector<std::string> MetroStates(const std::string& part);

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

// While one lives (one per reading), what the reading works out more than
// once is kept for its own later use: the runs of names found (FindCity,
// FillPlace, Alternatives), a search of the same name in the same entry
// answering from them, and the folded keys of its texts (FoldedOnce). For
// the span of one reading, in which the records do not change.
class ReadingMemo {
 public:
  ReadingMemo();
  ~ReadingMemo();
  ReadingMemo(const ReadingMemo&) = delete;
  ReadingMemo& operator=(const ReadingMemo&) = delete;
};

// Whether a ReadingMemo lives.
bool ReadingMemoLives();
// FoldKey(text): while a ReadingMemo lives, folded once per reading.
std::string FoldedOnce(const std::string& text);
// Forgets the keys FoldedOnce kept (the end of a reading).
void ForgetFoldedKeys();

// Fills a XelPlace (its size field included) for city of entry (selecting
// it); false when its record cannot be read. The run of the place's name
// goes to *run when run is not null. A caller that read the place's
// population from the set's index file already (the world search) passes
// it in fromIndexFile (0 unknown), and it is not looked up again.
bool FillPlace(int entry, int city, XelPlace* out, NameRun* run = nullptr, const long long* fromIndexFile = nullptr);

// The other places a person may have meant by city of entry, by rank, each
// place once; `run`, when given, is the run FillPlace found for that place.
std::vector<int> Alternatives(int entry, int city, const NameRun* run = nullptr);

// The places of one county of an entry (selecting it): the most populous
// (by the set's ranks; else the first the set finds without a county),
// how many there are and in how many zones they lie.
struct CountyPlaces {
  int city = -1;
  int places = 0;
  int zones = 0;
  long long population = -1;  // the most populous place's; -1 unknown
};
CountyPlaces PlacesOfCounty(int entry, int county);

// A place's population by the ranks side table, else the world index; -1
// when neither knows it.
long long PlacePopulation(int entry, int city);

}  // namespace xel::answers
