// The tool's calls into the library, all through its UTF-8 C interface
// (xelatlas_c.h): texts in and out as std::string, and a text the interface
// refuses (not UTF-8, or longer than the call takes) as a usage error that
// names the text. The library converts text; the tool never does.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace xelcli::atlas {

// A struct of the C interface, zeroed, with its leading size field set to
// its sizeof: the interface's rule for every struct a caller passes.
template <class T>
T Sized() {
  T t{};
  t.size = sizeof t;
  return t;
}

// Throws UsageError when `result` is one of the C interface's text errors
// (XEL_BAD_TEXT, XEL_TEXT_TOO_LONG) for the text described by `what` ("the
// place text"), whose limit `limit` states ("255 characters"); else returns
// `result`.
int CheckText(int result, const std::string& what, const std::string& limit);
// A limit of the interface (XEL_LIMIT_*) in words: "255 characters", "242 bytes".
std::string Characters(int limit);
std::string Bytes(int limit);

// Loads the data set and the personal atlas (xel_set_paths): the data set's
// format, 0 when none was found.
int SetPaths(const std::string& data, const std::string& personal);

std::string RevisionDate();

struct Entry {
  int index = 0;
  std::string name, abbreviation;
};
int CountryCount();
// Catalogue entry `index`; nothing when out of range.
std::optional<Entry> CountryAt(int index);

struct Alternate {
  std::string name, abbreviation;
  int country = -1;  // the entry it selects
};
std::vector<Alternate> Alternates();

// Selects a catalogue entry: the library's answer (negative: none).
int SelectCountry(int index);
int SelectCountry(const std::string& name);

// Counties of the selected entry: (number, name).
std::vector<std::pair<int, std::string>> Counties();
// The name of county `number` of the selected entry, or "" when it has none.
std::string CountyName(int number);

// Places of the selected entry.
int CityCount();
// The stored name of city `index` and its dupFlag; nothing for a bad index.
std::optional<std::pair<std::string, int>> CityAt(int index);
// The six CityFields of city `index`; false for a bad index.
bool CityFields(int index, int fields[6]);

// The other-name records of catalogue entry `entry` (xel_other_names):
// city index to the index of the place's main-name record; empty for an
// entry without any or a data set without the table.
std::map<int, int> OtherNames(int entry);

// FindCity on a "city, county, country" text: the library's result (the
// city's index, or a negative answer), the names it wrote and the fields.
struct FoundCity {
  int result = 0;
  std::string city, county, country;
  int fields[6] = {};
};
FoundCity FindCity(const std::string& text);

// The soundex search on "NAME | COUNTRY" (or a bare name: the personal
// atlas): (result, matches as (city, county)). A negative result is the
// library's answer (no such country, no personal atlas, no data set).
struct SoundexMatches {
  int result = 0;
  std::vector<std::pair<std::string, std::string>> matches;
};
SoundexMatches Soundex(const std::string& text, std::size_t limit = static_cast<std::size_t>(-1));

// The personal atlas: the library's answers.
int PersonalAdd(const std::string& name, const int fields[5]);
int PersonalDelete(const std::string& name);
int PersonalDeleteAt(int index);

int ZoneCount();
// Row `row` of the zone table: (ZoneValue, name).
std::pair<int, std::string> ZoneAt(int row);
std::string ZoneName(int zone);
std::string ZoneTypeAbbreviation(int zone, int clockType);

}  // namespace xelcli::atlas
