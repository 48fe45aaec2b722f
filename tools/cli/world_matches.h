// The library's world search (xel_world_find, _complete, _suggest) as the
// tool shows its answers.
#pragma once

#include <xelatlas_c.h>

#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/text_forms.h"

namespace xelcli {

using WorldSearch = int (*)(const char*, const char*, XelWorldMatch*, int);

// Up to limit matches of one search; country empty for every entry. Throws
// NoAnswer for a country text that names no entry, UsageError for a text
// the library refuses.
std::vector<XelWorldMatch> WorldMatches(WorldSearch search, const std::string& text, const std::string& country,
                                        int limit);

// One match as JSON: name (the place's main name), matchedName, kind,
// county, country, countryAbbreviation, position (latitude, longitude east),
// population (null unknown), distance, index (the main record's).
Json WorldMatchJson(const XelWorldMatch& m);

// "Wrocław, Dolnośląskie, POL" (the place's main name).
std::string WorldMatchLabel(const XelWorldMatch& m);

}  // namespace xelcli
