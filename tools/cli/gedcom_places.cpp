#include "cli/gedcom_places.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace xelcli {
namespace {

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

std::vector<GedcomPlace> FindPlaces(const GedcomFile& file) {
  std::vector<GedcomPlace> places;
  const std::vector<GedcomLine>& lines = file.lines;
  const bool concatenates = file.Major() != 7;
  std::string record;  // the tag of the level-0 record the line is in
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const GedcomLine& l = lines[i];
    if (l.level == 0) record = l.tag;
    if (l.level < 0 || l.tag != "PLAC" || (record == "HEAD" && l.level == 1)) continue;
    GedcomPlace p;
    p.line = i;
    p.level = l.level;
    p.last = i;
    p.readable = l.valueIsUtf8;
    std::string text = l.value;
    int mapLevel = -1;  // inside the MAP substructure while set
    for (std::size_t j = i + 1; j < lines.size() && (lines[j].level < 0 || lines[j].level > l.level); ++j) {
      const GedcomLine& s = lines[j];
      if (s.level < 0) continue;
      p.last = j;
      if (s.level <= mapLevel) mapLevel = -1;
      if (s.level == l.level + 1) {
        if ((s.tag == "CONC" && concatenates) || s.tag == "CONT") {
          text += (s.tag == "CONT" ? " " : "") + s.value;
          p.readable = p.readable && s.valueIsUtf8;
        } else if (s.tag == "FORM") {
          p.form = Trim(s.value);
        } else if (s.tag == "MAP") {
          p.hasMap = true;
          mapLevel = s.level;
        }
      } else if (mapLevel >= 0 && s.level == mapLevel + 1) {
        if (s.tag == "LATI") p.latitudeText = Trim(s.value);
        if (s.tag == "LONG") p.longitudeText = Trim(s.value);
      }
    }
    p.text = Trim(text);
    if (!p.text.empty()) places.push_back(std::move(p));
  }
  return places;
}

std::optional<double> ParseCoordinate(const std::string& text, char positive, char negative) {
  std::string t = Trim(text);
  if (t.empty()) return std::nullopt;
  int sign = 0;
  auto letter = [&](char c) {
    const char u = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return u == positive ? 1 : u == negative ? -1 : 0;
  };
  if ((sign = letter(t.front())) != 0) {
    t = Trim(t.substr(1));
  } else if ((sign = letter(t.back())) != 0) {
    t = Trim(t.substr(0, t.size() - 1));
  }
  if (t.empty() || (sign != 0 && (t[0] == '-' || t[0] == '+'))) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end == t.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  const double degrees = sign < 0 ? -v : v;
  const double limit = positive == 'N' ? 90 : 180;
  if (degrees < -limit || degrees > limit) return std::nullopt;
  return degrees;
}

std::string CoordinateText(double degrees, char positive, char negative) {
  const double rounded = std::round(degrees * 10000) / 10000;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%.4f", rounded < 0 ? negative : positive, std::fabs(rounded));
  return buf;
}

std::vector<std::string> MapLines(int level, double latitude, double longitudeEast) {
  return {std::to_string(level + 1) + " MAP",
          std::to_string(level + 2) + " LATI " + CoordinateText(latitude, 'N', 'S'),
          std::to_string(level + 2) + " LONG " + CoordinateText(longitudeEast, 'E', 'W')};
}

}  // namespace xelcli
