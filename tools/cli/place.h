// Reading a place text into one place of the atlas: the one way every
// subcommand turns what the user typed into a place.
#pragma once

#include <xelatlas_c.h>

#include <string>
#include <vector>

#include "cli/civil_time.h"
#include "cli/text_forms.h"

namespace xelcli {

struct Place {
  int index = 0;
  std::string city, county, country;
  int fields[6] = {};  // the atlas's CityFields
  int latitude = 0, longitude = 0;  // seconds of arc, north and EAST positive
  // When city is another name of the place (a former, foreign or
  // differently spelled name stored as a record of its own): the index and
  // name of the place's main-name record; else -1 and empty.
  int mainCityIndex = -1;
  std::string mainName;
  // Set when the country text names several catalogue entries: which one
  // answered, in words.
  std::string answeredBy;
  // Places of the same name (and fuller names beginning with it) that the
  // text may have meant: "Morehead, Rowan, KY".
  std::vector<std::string> alternatives;
  int populationRank = 0;  // 1 = the most populous of its name; 0 unknown
  int sameNameCount = 0;   // places of this name in its entry, itself included
  std::string reading;     // the library's sentence on what was taken
  // How each part of the text was read (the library's XelPlaceReading.reading).
  std::string readAs;
  // The reading is a guess: another reading is close (readAs says which),
  // and otherPlace names its place when it has one.
  bool guess = false;
  std::string otherPlace;
  // The text named a county: the place is its most populous, standing for
  // it; countyZones the zones its places lie in.
  bool countyAnswer = false;
  int countyZones = 0;
};

// The place a "CITY, COUNTY, COUNTRY" text names, read forgivingly by the
// library (county words, subdivision codes, country forms). When the country
// text names several catalogue entries (a US state and a country of one
// name), each is tried in catalogue order. Throws NoAnswer saying which part
// was not understood when no entry has the place. kPlaceOnly leaves out
// what only a listing shows (alternatives, answeredBy): batch prints neither.
enum class PlaceDetail { kAll, kPlaceOnly };
// `form`: what each part is, as GEDCOM's PLAC.FORM lists the levels
// ("City, County, State, Country"), or empty (xel_read_place_form).
Place FindPlace(const std::string& text, PlaceDetail detail = PlaceDetail::kAll, const std::string& form = "");

// Up to `limit` places that sound like the city of `text`, from every
// catalogue entry its country text names, by their main names:
// "Springfield, Sangamon, IL"; `more` when there are others, and the
// soundex text that lists them all ("Sprangfeld | IL").
struct SuggestionList {
  std::vector<std::string> places;
  bool more = false;
  std::string soundexText;
};
SuggestionList Suggestions(const std::string& text, std::size_t limit);

// The place `city` of catalogue entry `entry` (which this selects).
Place PlaceAt(int entry, int city);

// The place and its fields as a JSON object.
Json PlaceJson(const Place& p);

// The "also: ..." line naming the other places a text may have meant, or
// nothing when there are none.
std::string AlsoLine(const Place& p);

// Why FindCity failed, in words.
const char* FindFailure(int result);

// The clock of place `p` at local date `year-month-day`, `hour`:`minute`
// (hour -1: the time of day unknown), read by the library (xel_place_time)
// with `fold` choosing the reading of a repeated or skipped time: the
// library's result, the answer in *out.
int ReadLocalTime(const Place& p, int year, int month, int day, int hour, int minute, int fold, XelLocalTime* out);

// The same for local date-time t, its seconds kept to the UTC moment
// (xel_place_time_seconds).
int ReadLocalTime(const Place& p, const LocalDateTime& t, int fold, XelLocalTime* out);

// "recorded", "uncertain" or "unjudged" for XelLocalTime.certainty and
// XelChange.certainty.
std::string CertaintyText(int certainty);

}  // namespace xelcli
