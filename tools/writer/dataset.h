// The data-set writer's model: one atlas described in memory, written out in
// the current format (write_current.cpp) or the legacy format
// (write_legacy.cpp). Tests, tools and the open-data builder build their
// data sets through this model; nothing else writes atlas files.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace xelw {

struct City {
  std::string name;        // 8-bit text in the code page of the written format
  int county = 0;          // county number, 0 = none
  int dupFlag = 0;         // 0..3
  int extraFlags = 0;      // bits 2-7 of a current record's flag byte
  int latitude = 0;        // seconds of arc
  int longitude = 0;       // seconds of arc
  int timeTableCode = 0;
  int zone = 0;            // ZoneValue (units of 4 s, positive west) or link
};

struct County {
  int number = 0;
  std::string name;
};

enum class Source { Us, International, InternationalHospitals, UsHospitals };

struct Country {
  std::string name;    // up to 60 characters
  std::string abbrev;  // up to 6 characters
  Source source = Source::International;
  std::vector<County> counties;
  std::vector<City> cities;  // sorted by the writer unless keepCityOrder
};

struct Alternate {
  std::string name;
  std::string abbrev;
  int country = 0;  // position of the country in DataSet::countries (US entries allowed)
};

// One time-table entry: from this moment (PackedDateTime) this value holds.
struct TimeEntry {
  std::uint32_t time = 0;
  std::int16_t value = 0;
};

// The time tables as the library holds them: an index of entry positions
// and the entry list. Entry 0 is never a table start; every table ends with
// an entry of time 2147483647.
struct TimeTables {
  std::vector<std::uint16_t> index;
  std::vector<TimeEntry> entries;
};

struct DataSet {
  int version = 20;                   // version word of the US file
  std::string usRevision = "20261216";
  std::string internationalRevision = "20261216";
  std::string timeTableRevision = "20261216";
  std::vector<Country> countries;     // US entries must come first
  std::vector<Alternate> alternates;
  TimeTables timeTables;
  bool writeTimeTables = true;
  bool keepCityOrder = false;         // true: write cities as given (for damaged-order tests)
};

// Builds TimeTables: Add() a table (its entries in time order, without the
// closing entry) at an index position; the builder appends the closing entry.
class TimeTableBuilder {
 public:
  TimeTableBuilder();
  // Stores the table at index position `position` (code - 50, or link - 12000).
  void Add(int position, const std::vector<TimeEntry>& entries);
  const TimeTables& tables() const { return tables_; }

 private:
  TimeTables tables_;
};

// Writes "xelua.dat" and "xelia.dat" (both always, possibly with no entries)
// and, when writeTimeTables, "xeltt.dat" into directory (a POSIX folder).
// Cities are sorted first unless keepCityOrder. False with a message, and no
// file written, when the set does not fit the format (name lengths, hospital
// sources, US entries after international ones, 16-bit fields).
bool WriteCurrentDataSet(const DataSet& set, const std::string& directory, std::string* error);

// Writes a legacy data set into directory (a POSIX folder): "usandx.txt",
// "usandx.bin", "intndx.txt", "intndx.bin", "uhospndx.bin" and "ihospndx.bin"
// (the hospital indexes only when the set has hospital entries), the four
// city files, "cntyusa.txt", "cntyint.txt", "county.bin" and, when
// writeTimeTables, "timndx.bin" and "timtab.bin". Names (OEM bytes) are
// written as the index files hold them; the loader's renames (DC, the comma
// rule, the fix-ups, " Hospitals") happen on load. The k-th UsHospitals
// country holds the hospitals of the k-th US entry; the first two
// InternationalHospitals countries are Guam's and the Pacific Islands'.
// Only alternates of the international entry named "Canada" are written
// (the format carries no others; England's British names are implied).
// Cities are sorted first unless keepCityOrder. Text files end lines with
// CR LF. False with a message, and no file written, when the set does not
// fit the format.
bool WriteLegacyDataSet(const DataSet& set, const std::string& directory, std::string* error);

// The other names of one catalogue entry that stores them as city records
// of their own: (city index of the other name, city index of its place's
// main name) pairs, in city order.
struct OtherNames {
  int country = 0;  // catalogue index
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
};

// Writes "othernames.dat" into directory (a POSIX folder), marked with the
// revision text of the set it belongs to (the atlas files' revision, 1 to 8
// bytes; the library reads the file only beside a set of that revision):
// one directory record per entry that has pairs, in the order given, then
// the pairs. False with a message, and no file written, when the revision
// does not fit, an entry's catalogue index does not fit 16 bits or the
// counts do not fit 32 bits.
bool WriteOtherNames(const std::vector<OtherNames>& entries, const std::string& revision, const std::string& directory,
                     std::string* error);

// Sorts every country's cities in the collation order of the current
// (ANSI) or legacy (OEM) format, equal names keeping their order.
void SortCities(DataSet* set, bool legacy);

}  // namespace xelw
