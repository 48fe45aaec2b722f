// Reading a place text into one place of the atlas: the one way every
// subcommand turns what the user typed into a place.
#pragma once

#include <string>
#include <vector>

#include "cli/text_forms.h"

namespace xelcli {

struct Place {
  int index = 0;
  std::string city, county, country;
  int fields[6] = {};  // the atlas's CityFields
  // Set when the country text names several catalogue entries: which one
  // answered, in words.
  std::string answeredBy;
};

// The place a "CITY, COUNTY, COUNTRY" text names. When the country text
// names several catalogue entries (a US state and a country of one name),
// each is tried in catalogue order. Throws NoAnswer saying why when no
// entry has the place.
Place FindPlace(const std::string& text);

// Up to `limit` places that sound like the city of `text`, from every
// catalogue entry its country text names, by their main names:
// "Springfield, Sangamon, IL".
std::vector<std::string> Suggestions(const std::string& text, std::size_t limit, const std::string& dataDirectory);

// The place `city` of catalogue entry `entry` (which this selects).
Place PlaceAt(int entry, int city);

// The place and its fields as a JSON object.
Json PlaceJson(const Place& p);

// Why FindCity failed, in words.
const char* FindFailure(int result);

}  // namespace xelcli
