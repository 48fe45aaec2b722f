// The current-format writer: "xelua.dat", "xelia.dat" and "xeltt.dat".
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "cities/collation.h"
#include "formats/current_format.h"
#include "writer/bytes.h"
#include "writer/dataset.h"

namespace xelw {
namespace {

namespace format = xel::current_format;
using format::kHeaderSize;
using format::kMaxAbbrevLength;
using format::kMaxCityNameLength;
using format::kMaxCountyNameLength;
using format::kRevisionLength;
using format::kTimeHeaderSize;
constexpr std::size_t kMaxNameLength = format::kMaxCountryNameLength;

// True when text holds no zero byte (the readers stop at the first one).
bool NoZeroByte(const std::string& s) { return s.find('\0') == std::string::npos; }

bool CheckCatalogueText(const std::string& what, const std::string& name, const std::string& abbrev,
                        std::string* error) {
  if (name.size() > kMaxNameLength || !NoZeroByte(name))
    return Fail(error, what + " name \"" + name + "\" is longer than 60 characters or holds a zero byte");
  if (abbrev.size() > kMaxAbbrevLength || !NoZeroByte(abbrev))
    return Fail(error, what + " abbreviation \"" + abbrev + "\" is longer than 6 characters or holds a zero byte");
  return true;
}

bool CheckCountry(const Country& c, std::string* error) {
  if (!CheckCatalogueText("country", c.name, c.abbrev, error)) return false;
  if (c.source != Source::Us && c.source != Source::International)
    return Fail(error, "country \"" + c.name + "\": hospital sets exist only in the legacy format");
  if (c.counties.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    return Fail(error, "country \"" + c.name + "\" has more than 32767 counties");
  for (const County& k : c.counties) {
    if (k.name.size() > kMaxCountyNameLength || !NoZeroByte(k.name))
      return Fail(error, "county \"" + k.name + "\" is longer than 62 characters or holds a zero byte");
    if (!FitsI16(k.number)) return Fail(error, "county \"" + k.name + "\" has a number outside 16 bits");
  }
  for (const City& city : c.cities) {
    if (city.name.empty() || city.name.size() > kMaxCityNameLength || !NoZeroByte(city.name))
      return Fail(error, "city \"" + city.name + "\" of \"" + c.name + "\" must have 1 to 63 characters and no zero byte");
    if (city.dupFlag < 0 || city.dupFlag > 3) return Fail(error, "city \"" + city.name + "\": dupFlag outside 0..3");
    if (city.extraFlags < 0 || city.extraFlags > 63)
      return Fail(error, "city \"" + city.name + "\": extraFlags outside 0..63");
    if (!FitsI16(city.county) || !FitsI16(city.timeTableCode) || !FitsI16(city.zone))
      return Fail(error, "city \"" + city.name + "\": county, code or zone outside 16 bits");
  }
  return true;
}

// Bytes of one directory record, one alternate record, one county entry and
// one city record.
std::size_t DirectoryRecordSize(const Country& c) {
  return c.abbrev.size() + c.name.size() + format::kDirectoryRecordFixedSize;
}
std::size_t AlternateRecordSize(const Alternate& a) {
  return a.abbrev.size() + a.name.size() + format::kAlternateRecordFixedSize;
}
std::size_t CountySectionSize(const Country& c) {
  std::size_t n = 0;
  for (const County& k : c.counties) n += k.name.size() + format::kCountyEntryFixedSize;
  return n;
}

void WriteCityRecord(Bytes* out, const City& city) {
  out->Counted(city.name);
  out->U8(static_cast<unsigned>((city.dupFlag & 3) | ((city.extraFlags & 0x3F) << 2)));
  out->I16(city.county);
  out->I32(city.latitude);
  out->I32(city.longitude);
  out->I16(city.timeTableCode);
  out->I16(city.zone);
}

// Lays out one city file: header, directory, alternates (international file
// only), then per country its county section, city-offset list and records.
bool BuildCityFile(const DataSet& set, const std::vector<const Country*>& countries,
                   const std::vector<std::pair<const Alternate*, int>>* alternates, const std::string& revision,
                   Bytes* out, std::string* error) {
  if (countries.size() > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    return Fail(error, "more than 32767 countries in one file");
  std::size_t alternateCount = alternates != nullptr ? alternates->size() : 0;
  if (alternateCount > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max()))
    return Fail(error, "more than 32767 alternates");

  std::size_t position = kHeaderSize;
  for (const Country* c : countries) position += DirectoryRecordSize(*c);
  if (alternates != nullptr) {
    for (const auto& a : *alternates) position += AlternateRecordSize(*a.first);
  }

  struct Placement {
    std::size_t countySection, offsetList;
  };
  std::vector<Placement> places;
  for (const Country* c : countries) {
    Placement p;
    p.countySection = position;
    position += CountySectionSize(*c);
    p.offsetList = position;
    position += format::kCityOffsetSize * c->cities.size();
    for (const City& city : c->cities) position += city.name.size() + format::kCityRecordFixedSize;
    places.push_back(p);
  }
  if (position > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    return Fail(error, "city file would exceed 2 GiB");

  out->I16(set.version);
  out->Fixed(revision, kRevisionLength);
  out->I16(static_cast<int>(countries.size()));
  out->I16(static_cast<int>(alternateCount));
  for (std::size_t i = 0; i < countries.size(); ++i) {
    const Country& c = *countries[i];
    out->Counted(c.abbrev);
    out->Counted(c.name);
    out->I16(static_cast<int>(c.counties.size()));
    out->I32(static_cast<std::int64_t>(places[i].countySection));
    out->I32(static_cast<std::int64_t>(c.cities.size()));
    out->I32(static_cast<std::int64_t>(places[i].offsetList));
  }
  if (alternates != nullptr) {
    for (const auto& a : *alternates) {
      out->Counted(a.first->abbrev);
      out->Counted(a.first->name);
      out->I16(a.second);
    }
  }
  for (std::size_t i = 0; i < countries.size(); ++i) {
    const Country& c = *countries[i];
    for (const County& k : c.counties) {
      out->I16(k.number);
      out->Counted(k.name);
    }
    std::size_t record = places[i].offsetList + format::kCityOffsetSize * c.cities.size();
    for (const City& city : c.cities) {
      out->U32(static_cast<std::uint32_t>(record));
      record += city.name.size() + format::kCityRecordFixedSize;
    }
    for (const City& city : c.cities) WriteCityRecord(out, city);
  }
  return true;
}

bool BuildTimeFile(const DataSet& set, Bytes* out, std::string* error) {
  const TimeTables& t = set.timeTables;
  constexpr std::size_t kMax = static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max());
  if (t.index.size() > kMax) return Fail(error, "time index longer than 32767 positions");
  if (t.entries.size() > kMax) return Fail(error, "more than 32767 time-table entries");
  for (std::uint16_t v : t.index) {
    if (v != 0 && v >= t.entries.size()) return Fail(error, "time index points beyond the entries");
  }
  out->I16(set.version);
  out->Fixed(set.timeTableRevision, kRevisionLength);
  out->U16(0);
  out->I32(static_cast<std::int64_t>(kTimeHeaderSize));
  out->I16(static_cast<int>(t.index.size()));
  out->I32(static_cast<std::int64_t>(kTimeHeaderSize + format::kTimeIndexPositionSize * t.index.size()));
  out->I16(static_cast<int>(t.entries.size()));
  for (std::uint16_t v : t.index) out->U16(v);
  for (const TimeEntry& e : t.entries) {
    out->U32(e.time);
    out->I16(e.value);
  }
  return true;
}

}  // namespace

void SortCities(DataSet* set, bool legacy) {
  xel::CodePage page = legacy ? xel::CodePage::Oem : xel::CodePage::Ansi;
  for (Country& c : set->countries) {
    std::stable_sort(c.cities.begin(), c.cities.end(), [page](const City& a, const City& b) {
      return xel::CompareNamesIn(page, a.name.c_str(), b.name.c_str()) < 0;
    });
  }
}

bool WriteCurrentDataSet(const DataSet& input, const std::string& directory, std::string* error) {
  DataSet sorted;
  if (!input.keepCityOrder) {
    sorted = input;
    SortCities(&sorted, false);
  }
  const DataSet& set = input.keepCityOrder ? input : sorted;

  if (!FitsI16(set.version)) return Fail(error, "version word outside 16 bits");
  for (const std::string* r : {&set.usRevision, &set.internationalRevision, &set.timeTableRevision}) {
    if (r->size() > kRevisionLength) return Fail(error, "revision text \"" + *r + "\" is longer than 8 characters");
  }

  std::vector<const Country*> us, international;
  std::vector<int> positionInFile(set.countries.size(), 0);
  for (std::size_t i = 0; i < set.countries.size(); ++i) {
    const Country& c = set.countries[i];
    if (!CheckCountry(c, error)) return false;
    if (c.source == Source::Us) {
      if (!international.empty()) return Fail(error, "US entry \"" + c.name + "\" follows an international entry");
      positionInFile[i] = static_cast<int>(us.size());
      us.push_back(&c);
    } else {
      positionInFile[i] = static_cast<int>(international.size());
      international.push_back(&c);
    }
  }

  // An alternate stores its country's position in the international
  // directory; a US entry is reached through a negative position, which the
  // loader adds to the US entry count.
  std::vector<std::pair<const Alternate*, int>> alternates;
  for (const Alternate& a : set.alternates) {
    if (!CheckCatalogueText("alternate", a.name, a.abbrev, error)) return false;
    if (a.country < 0 || static_cast<std::size_t>(a.country) >= set.countries.size())
      return Fail(error, "alternate \"" + a.name + "\" names no country of the set");
    const Country& target = set.countries[static_cast<std::size_t>(a.country)];
    int stored = target.source == Source::Us
                     ? positionInFile[static_cast<std::size_t>(a.country)] - static_cast<int>(us.size())
                     : positionInFile[static_cast<std::size_t>(a.country)];
    alternates.push_back({&a, stored});
  }

  Bytes usFile, internationalFile, timeFile;
  if (!BuildCityFile(set, us, nullptr, set.usRevision, &usFile, error)) return false;
  if (!BuildCityFile(set, international, &alternates, set.internationalRevision, &internationalFile, error))
    return false;
  if (set.writeTimeTables && !BuildTimeFile(set, &timeFile, error)) return false;

  std::string base = directory;
  if (!base.empty() && base.back() != '/') base += '/';
  if (!SaveFile(base + format::kUsFileName, usFile.data(), error)) return false;
  if (!SaveFile(base + format::kInternationalFileName, internationalFile.data(), error)) return false;
  if (set.writeTimeTables && !SaveFile(base + format::kTimeTableFileName, timeFile.data(), error)) return false;
  return true;
}

}  // namespace xelw
