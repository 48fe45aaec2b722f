// The place structures of a GEDCOM file: each PLAC with its text (CONC and
// CONT lines joined), its form, the coordinates it already carries (MAP with
// LATI and LONG) and the line after which a MAP of its own would go.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/gedcom_file.h"

namespace xelcli {

struct GedcomPlace {
  std::size_t line = 0;  // the PLAC line (index into GedcomFile::lines)
  int level = 0;
  std::string text;          // the place text, joined and trimmed (UTF-8)
  bool readable = true;      // false when some of its bytes are not in the file's character set
  std::string form;          // the PLAC's own FORM, or empty
  bool hasMap = false;       // a MAP substructure is there
  std::string latitudeText;  // its LATI and LONG as written ("N51.5074"), or empty
  std::string longitudeText;
  std::size_t last = 0;      // the last line of the structure: a MAP goes after it
};

// Every PLAC structure with a text, in file order; the header's PLAC (which
// holds the file's form, not a place) is left out. In a GEDCOM 7 file only
// CONT continues a text (CONC is not part of the format); CONT's line break
// becomes a space, since a place text is one line.
std::vector<GedcomPlace> FindPlaces(const GedcomFile& file);

// A LATI or LONG value in degrees, north and east positive: "N18.150944",
// "W0.1278", and also a signed number ("-0.1278") or the letter after the
// number, as some programs write them; nothing when it is neither or out of
// range. `positive` and `negative` are 'N' and 'S', or 'E' and 'W'.
std::optional<double> ParseCoordinate(const std::string& text, char positive, char negative);

// Degrees as GEDCOM writes them: a hemisphere letter and four decimals
// ("N51.5074", "W0.1278"), which hold the atlas's whole seconds of arc to
// within 6 metres; a value that rounds to zero takes the positive letter.
std::string CoordinateText(double degrees, char positive, char negative);

// The MAP structure for a PLAC at `level`: MAP at level + 1, LATI and LONG
// at level + 2.
std::vector<std::string> MapLines(int level, double latitude, double longitudeEast);

}  // namespace xelcli
