// Reading a place text into one place of the atlas: the one way every
// subcommand turns what the user typed into a place.
#pragma once

#include <string>

#include "cli/text_forms.h"

namespace xelcli {

struct Place {
  int index = 0;
  std::string city, county, country;
  int fields[6] = {};  // the atlas's CityFields
};

// The place a "CITY, COUNTY, COUNTRY" text names; throws NoAnswer saying why
// when there is none.
Place FindPlace(const std::string& text);

// The place and its fields as a JSON object.
Json PlaceJson(const Place& p);

// Why FindCity failed, in words.
const char* FindFailure(int result);

}  // namespace xelcli
