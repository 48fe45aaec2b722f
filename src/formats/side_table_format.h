// The text side tables of a current-format set, written by the open-data
// builder beside the atlas files: UTF-8, one header line
// "xelatlas <kind> <version> <revision>" (the revision text of the set),
// then one row a line, fields separated by tabs:
//   xelzones.txt  zones          zone, code, catalogue index, shown IANA name,
//                                canonical IANA name, places using it
//   xelabbr.txt   abbreviations  canonical zone, UTC start, offset, abbreviation
//   xelrank.txt   ranks          catalogue index, city index, rank, population
//   xelsubd.txt   subdivisions   catalogue index, county, code, name, level
#pragma once

#include <cstddef>
#include <cstdint>

namespace xel::side_table_format {

struct Table {
  const char* fileName;
  const char* kind;    // the header's second word
  std::size_t fields;  // per row
};

inline constexpr Table kZones{"xelzones.txt", "zones", 6};
inline constexpr Table kAbbreviations{"xelabbr.txt", "abbreviations", 4};
inline constexpr Table kRanks{"xelrank.txt", "ranks", 4};
inline constexpr Table kSubdivisions{"xelsubd.txt", "subdivisions", 5};
// xeljurisdiction.txt: zone, code, UTC from, UTC to, zone of the day,
// jurisdiction, rule, uncertain reason ("-" for none); its reader
// (timezones/jurisdictions.cpp) keeps names of up to 63 bytes and reasons
// of up to 160.
inline constexpr Table kJurisdictions{"xeljurisdiction.txt", "jurisdictions", 8};

inline constexpr char kHeaderWord[] = "xelatlas";
inline constexpr int kVersion = 1;

// Largest table file read, and longest field kept.
inline constexpr std::int64_t kMaxTableBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxFieldBytes = 64;
// Longest abbreviation and subdivision code.
inline constexpr std::size_t kMaxAbbreviationBytes = 15;
inline constexpr std::size_t kMaxCodeBytes = 8;

}  // namespace xel::side_table_format
