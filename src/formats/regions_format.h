// "xelregions.txt": the territories a country or division part of a place
// text may name beyond the catalogue's own entries, written by the
// open-data builder beside the atlas files. A text side table
// (formats/side_table_format.h: UTF-8, header "xelatlas regions 1
// <revision>", LF or CRLF line ends, tab-separated fields), one row per
// name and territory that holds (part of) the named one today:
//   name     the name as records write it ("Allemagne", "Ostpreußen")
//   named    the territory it names, in English ("Germany", "East Prussia")
//   kind     one of kKinds
//   entry    catalogue index of the entry that holds the territory today
//   county   county number within the entry, -1 for the whole entry
//   from to  years in which the name stood for it (0: open)
//   source   where the row comes from ("iso-codes ISO 3166-1 (de)")
// Rows of one name are stored best first.
#pragma once

#include <cstddef>
#include <string_view>

#include "formats/side_table_format.h"

namespace xel::regions_format {

inline constexpr side_table_format::Table kRegions{"xelregions.txt", "regions", 8};

// The kinds a row may have; a row of another kind is damaged.
inline constexpr std::string_view kKinds[] = {"translation", "former country", "historic state",
                                              "historic division", "division"};

// Longest name and English name, and longest source text, in bytes.
inline constexpr std::size_t kMaxNameBytes = 128;
inline constexpr std::size_t kMaxSourceBytes = 200;
// Years a row may carry (0: open).
inline constexpr int kFirstYear = -3000;
inline constexpr int kLastYear = 3000;

}  // namespace xel::regions_format
