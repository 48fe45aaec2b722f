// The legacy-format writer: index files, city files, county files and the
// two time-table files.
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "formats/legacy_format.h"
#include "timezones/time_tables.h"
#include "writer/bytes.h"
#include "writer/dataset.h"

namespace xelw {
namespace {

namespace format = xel::legacy_format;
using format::kAlternateNameLength;
using format::kCountyNumbersWidth;
using format::kInternationalAbbrevLength;
using format::kInternationalNameLength;
using format::kNoSeconds;
using format::kUsAbbrevLength;
using format::kUsNameLength;
constexpr std::size_t kCountyNameLength = format::kCountyNameWidth;
constexpr std::size_t kRecordNumberColumn = format::kRecordNumberColumn;
constexpr std::size_t kTimeIndexPositions = format::kTimeIndexPositions;
constexpr const char* kLineEnd = "\r\n";

// Record size and name width of the four city files, by Source.
struct CityFileLayout {
  const char* fileName;
  std::size_t recordSize;
  std::size_t nameLength;
  bool secondsWord;
};
constexpr CityFileLayout Layout(int kind, bool secondsWord) {
  return CityFileLayout{format::kCityFileName[kind], static_cast<std::size_t>(format::kCityRecordSize[kind]),
                        static_cast<std::size_t>(format::kCityNameLength[kind]), secondsWord};
}
// By FileKind: US places, international places, international hospitals, US hospitals.
constexpr CityFileLayout kUsLayout = Layout(0, true);
constexpr CityFileLayout kInternationalLayout = Layout(1, false);
constexpr CityFileLayout kInternationalHospitalLayout = Layout(2, false);
constexpr CityFileLayout kUsHospitalLayout = Layout(3, true);

// Names that the loader replaces by abbreviation, so their stored text may be cut.
bool RenamedOnLoad(const std::string& abbrev) {
  for (const char* a : {"CAR", "DR", "NANT", "PITT", "STPM", "SGEO", "UAE"}) {
    if (abbrev == a) return true;
  }
  return false;
}

// True when text can stand in a line or a fixed field (no line end, no zero byte).
bool PlainText(const std::string& s) { return s.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// One city record. Latitude and longitude are stored as whole minutes
// (rounded down) and, where the file has a seconds word, the seconds that
// remain (0..59 each); 9999 stands for "no seconds" when both are 0. Files
// without a seconds word keep whole minutes only.
bool WriteCityRecord(const City& city, const CityFileLayout& layout, Bytes* out, std::string* error) {
  if (city.name.size() > layout.nameLength || !PlainText(city.name))
    return Fail(error, "city \"" + city.name + "\" is longer than " + std::to_string(layout.nameLength) +
                           " characters or holds a line end or zero byte");
  std::int64_t countyWord = static_cast<std::int64_t>(city.county) + 1000LL * city.dupFlag;
  std::int64_t latMinutes = FloorDiv(city.latitude, 60);
  std::int64_t lonMinutes = FloorDiv(city.longitude, 60);
  if (!FitsI16(countyWord) || !FitsI16(latMinutes) || !FitsI16(lonMinutes) || !FitsI16(city.timeTableCode) ||
      !FitsI16(city.zone))
    return Fail(error, "city \"" + city.name + "\": county word, minutes, code or zone outside 16 bits");
  out->Fixed(city.name, layout.nameLength, ' ');
  out->I16(static_cast<int>(countyWord));
  out->I16(static_cast<int>(latMinutes));
  out->I16(static_cast<int>(lonMinutes));
  out->I16(city.timeTableCode);
  out->I16(city.zone);
  if (layout.secondsWord) {
    std::int64_t latSeconds = city.latitude - latMinutes * 60;
    std::int64_t lonSeconds = city.longitude - lonMinutes * 60;
    out->I16(latSeconds == 0 && lonSeconds == 0 ? kNoSeconds : static_cast<int>(latSeconds * 100 + lonSeconds));
  }
  return true;
}

// Appends the records of one country's cities; first and last receive the
// record range (last = first - 1 for none).
bool WriteCities(const Country* c, const CityFileLayout& layout, Bytes* file, std::int64_t* nextRecord,
                 std::int64_t* first, std::int64_t* last, std::string* error) {
  *first = *nextRecord;
  if (c != nullptr) {
    for (const City& city : c->cities) {
      if (!WriteCityRecord(city, layout, file, error)) return false;
      ++*nextRecord;
    }
  }
  *last = *nextRecord - 1;
  return true;
}

// Appends a country's counties to "county.bin"; first and last receive the
// 1-based record range ("2 1" style empty range for none).
bool WriteCounties(const Country* c, Bytes* countyFile, std::int64_t* nextCounty, std::int64_t* first,
                   std::int64_t* last, std::string* error) {
  if (c == nullptr || c->counties.empty()) {
    *first = 2;
    *last = 1;
    return true;
  }
  *first = *nextCounty + 1;
  for (const County& k : c->counties) {
    if (k.name.size() > kCountyNameLength || !PlainText(k.name))
      return Fail(error, "county \"" + k.name + "\" is longer than 24 characters or holds a line end or zero byte");
    if (!FitsI16(k.number)) return Fail(error, "county \"" + k.name + "\" has a number outside 16 bits");
    countyFile->I16(k.number);
    countyFile->Fixed(k.name, kCountyNameLength, ' ');
    ++*nextCounty;
  }
  *last = *nextCounty;
  return true;
}

bool AddCountyLine(std::int64_t first, std::int64_t last, const std::string& abbrev, Bytes* cntyint,
                   std::string* error) {
  std::string numbers = std::to_string(first) + " " + std::to_string(last);
  if (numbers.size() > kCountyNumbersWidth) return Fail(error, "county range of \"" + abbrev + "\" too wide");
  cntyint->Raw(" ");
  cntyint->Fixed(numbers, kCountyNumbersWidth, ' ');
  cntyint->Raw(abbrev);
  cntyint->Raw(kLineEnd);
  return true;
}

bool CheckRange(std::int64_t first, std::int64_t last, const std::string& what, std::string* error) {
  if (first > std::numeric_limits<std::int32_t>::max() || last > std::numeric_limits<std::int32_t>::max())
    return Fail(error, what + ": record numbers outside 32 bits");
  return true;
}

bool BuildTimeFiles(const TimeTables& t, Bytes* index, Bytes* entries, std::string* error) {
  if (t.index.size() > kTimeIndexPositions) return Fail(error, "time index longer than 3200 positions");
  for (std::size_t i = 0; i < kTimeIndexPositions; ++i) index->U16(i < t.index.size() ? t.index[i] : 0);
  for (const TimeEntry& e : t.entries) {
    int year = xel::PackedYear(e.time);
    int month = xel::PackedMonth(e.time);
    int day = xel::PackedDay(e.time);
    int minute = xel::PackedMinuteOfDay(e.time);
    if (!FitsI16(year)) return Fail(error, "time-table entry beyond year 32767");
    entries->I16(year);
    entries->I16(month * 100 + day);
    entries->I16((minute / 60) * 100 + minute % 60);
    entries->I16(e.value);
  }
  return true;
}

}  // namespace

bool WriteLegacyDataSet(const DataSet& input, const std::string& directory, std::string* error) {
  DataSet sorted;
  if (!input.keepCityOrder) {
    sorted = input;
    SortCities(&sorted, true);
  }
  const DataSet& set = input.keepCityOrder ? input : sorted;

  std::vector<const Country*> us, international, usHospitals, internationalHospitals;
  int canada = -1;
  for (std::size_t i = 0; i < set.countries.size(); ++i) {
    const Country& c = set.countries[i];
    if (!PlainText(c.name) || !PlainText(c.abbrev))
      return Fail(error, "country \"" + c.name + "\" holds a line end or zero byte");
    switch (c.source) {
      case Source::Us:
        if (c.abbrev.size() != kUsAbbrevLength)
          return Fail(error, "US entry \"" + c.name + "\" needs an abbreviation of exactly 2 characters");
        if (c.name.size() > kUsNameLength && c.abbrev != "DC")
          return Fail(error, "US entry \"" + c.name + "\" is longer than 18 characters");
        us.push_back(&c);
        break;
      case Source::International:
        if (c.abbrev.size() > kInternationalAbbrevLength)
          return Fail(error, "international entry \"" + c.name + "\": abbreviation longer than 6 characters");
        if (c.name.size() > kInternationalNameLength && !RenamedOnLoad(c.abbrev))
          return Fail(error, "international entry \"" + c.name + "\" is longer than 17 characters");
        if (c.name.empty() || c.name[0] == ' ' || (c.name[0] >= '0' && c.name[0] <= '9') ||
            (c.name.size() > 1 && c.name[1] == '"'))
          return Fail(error, "international entry \"" + c.name +
                                 "\" must not be empty, begin with a blank or digit, or hold a quote second");
        if (c.name == "Canada") canada = static_cast<int>(i);
        international.push_back(&c);
        break;
      case Source::UsHospitals:
        usHospitals.push_back(&c);
        break;
      case Source::InternationalHospitals:
        internationalHospitals.push_back(&c);
        break;
    }
  }
  if (usHospitals.size() > us.size()) return Fail(error, "more US hospital entries than US entries");
  if (internationalHospitals.size() > 2) return Fail(error, "more than two international hospital entries");

  std::vector<const Alternate*> canadaAlternates;
  for (const Alternate& a : set.alternates) {
    if (canada < 0 || a.country != canada) continue;
    if (a.name.empty() || a.name.size() > kAlternateNameLength || a.name[0] == ' ' || !PlainText(a.name))
      return Fail(error, "alternate \"" + a.name + "\" must have 1 to 14 characters and not begin with a blank");
    if (a.abbrev.size() > kInternationalAbbrevLength || !PlainText(a.abbrev))
      return Fail(error, "alternate \"" + a.name + "\": abbreviation longer than 6 characters");
    canadaAlternates.push_back(&a);
  }

  Bytes usText, usIndex, intText, intIndex, usHospIndex, intHospIndex;
  Bytes usCities, intCities, usHospCities, intHospCities;
  Bytes countyFile, cntyusa, cntyint;
  std::int64_t nextUs = 0, nextInt = 0, nextUsHosp = 0, nextIntHosp = 0, nextCounty = 0;

  for (const Country* c : us) {
    std::int64_t first, last, countyFirst, countyLast;
    if (!WriteCities(c, kUsLayout, &usCities, &nextUs, &first, &last, error)) return false;
    if (!CheckRange(first, last, c->name, error)) return false;
    usText.Raw(c->abbrev);
    usText.Fixed("", 4, ' ');
    usText.Fixed(c->name, kUsNameLength, ' ');
    usText.Raw(kLineEnd);
    usIndex.Fixed(c->abbrev, format::kIndexAbbrevSize, ' ');
    usIndex.Fixed(c->name, format::kIndexLabelSize, ' ');
    usIndex.I32(first);
    usIndex.I32(last);
    if (!WriteCounties(c, &countyFile, &nextCounty, &countyFirst, &countyLast, error)) return false;
    cntyusa.Raw(" " + std::to_string(countyFirst) + " " + std::to_string(countyLast));
    cntyusa.Raw(kLineEnd);
  }

  // The records of "intndx.bin" are stored last entry first, so that the
  // record numbers of "intndx.txt" run backwards and a reader must follow them.
  std::vector<std::pair<std::int64_t, std::int64_t>> intRanges;
  for (std::size_t k = 0; k < international.size(); ++k) {
    const Country* c = international[k];
    std::int64_t first, last, countyFirst, countyLast;
    if (!WriteCities(c, kInternationalLayout, &intCities, &nextInt, &first, &last, error)) return false;
    if (!CheckRange(first, last, c->name, error)) return false;
    intRanges.push_back({first, last});
    std::size_t recordNumber = international.size() - k;
    intText.Fixed(c->abbrev, kInternationalAbbrevLength, ' ');
    intText.Raw(" ");
    intText.Fixed(c->name, kInternationalNameLength, ' ');
    intText.Fixed("", kRecordNumberColumn - 24, ' ');
    intText.Raw(std::to_string(recordNumber));
    intText.Raw(kLineEnd);
    if (c->name == "Canada") {
      for (const Alternate* a : canadaAlternates) {
        intText.Fixed(a->abbrev, kInternationalAbbrevLength, ' ');
        intText.Raw("  \" ");
        intText.Raw(a->name);
        intText.Raw(kLineEnd);
      }
    }
    if (!WriteCounties(c, &countyFile, &nextCounty, &countyFirst, &countyLast, error)) return false;
    if (!c->counties.empty() && !AddCountyLine(countyFirst, countyLast, c->abbrev, &cntyint, error)) return false;
  }
  for (std::size_t n = international.size(); n > 0; --n) {
    const Country* c = international[n - 1];
    intIndex.Fixed(c->abbrev, format::kIndexAbbrevSize, ' ');
    intIndex.Fixed(c->name, format::kIndexLabelSize, ' ');  // the label is not read
    intIndex.I32(intRanges[n - 1].first);
    intIndex.I32(intRanges[n - 1].second);
  }

  for (std::size_t i = 0; !usHospitals.empty() && i < us.size(); ++i) {
    const Country* c = i < usHospitals.size() ? usHospitals[i] : nullptr;
    std::int64_t first, last, countyFirst, countyLast;
    if (!WriteCities(c, kUsHospitalLayout, &usHospCities, &nextUsHosp, &first, &last, error)) return false;
    if (!CheckRange(first, last, "US hospitals", error)) return false;
    usHospIndex.I32(first);
    usHospIndex.I32(last);
    if (!WriteCounties(c, &countyFile, &nextCounty, &countyFirst, &countyLast, error)) return false;
    if (c != nullptr && !c->counties.empty() &&
        !AddCountyLine(countyFirst, countyLast, us[i]->abbrev + "HOSP", &cntyint, error))
      return false;
  }

  static const char* const kIntHospitalAbbrevs[2] = {"GUAMHO", "PITTHO"};
  for (std::size_t i = 0; !internationalHospitals.empty() && i < 2; ++i) {
    const Country* c = i < internationalHospitals.size() ? internationalHospitals[i] : nullptr;
    std::int64_t first, last, countyFirst, countyLast;
    if (!WriteCities(c, kInternationalHospitalLayout, &intHospCities, &nextIntHosp, &first, &last, error))
      return false;
    if (!CheckRange(first, last, "international hospitals", error)) return false;
    intHospIndex.I16(0);
    intHospIndex.I32(first);
    intHospIndex.I32(last);
    if (!WriteCounties(c, &countyFile, &nextCounty, &countyFirst, &countyLast, error)) return false;
    if (c != nullptr && !c->counties.empty() &&
        !AddCountyLine(countyFirst, countyLast, kIntHospitalAbbrevs[i], &cntyint, error))
      return false;
  }

  Bytes timeIndex, timeEntries;
  if (set.writeTimeTables && !BuildTimeFiles(set.timeTables, &timeIndex, &timeEntries, error)) return false;

  std::string base = directory;
  if (!base.empty() && base.back() != '/') base += '/';
  const std::pair<const char*, const Bytes*> files[] = {
      {format::kUsIndexText, &usText},
      {format::kUsIndexBinary, &usIndex},
      {format::kInternationalIndexText, &intText},
      {format::kInternationalIndexBinary, &intIndex},
      {kUsLayout.fileName, &usCities},
      {kInternationalLayout.fileName, &intCities},
      {kUsHospitalLayout.fileName, &usHospCities},
      {kInternationalHospitalLayout.fileName, &intHospCities},
      {format::kUsCountyText, &cntyusa},
      {format::kInternationalCountyText, &cntyint},
      {format::kCountyFile, &countyFile},
  };
  for (const auto& f : files) {
    if (!SaveFile(base + f.first, f.second->data(), error)) return false;
  }
  if (!usHospitals.empty() && !SaveFile(base + format::kUsHospitalIndex, usHospIndex.data(), error)) return false;
  if (!internationalHospitals.empty() && !SaveFile(base + format::kInternationalHospitalIndex, intHospIndex.data(), error)) return false;
  if (set.writeTimeTables) {
    if (!SaveFile(base + format::kTimeIndexFile, timeIndex.data(), error)) return false;
    if (!SaveFile(base + format::kTimeEntryFile, timeEntries.data(), error)) return false;
  }
  return true;
}

}  // namespace xelw
