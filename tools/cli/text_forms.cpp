#include "cli/text_forms.h"

#include <xelatlas_c.h>

#include <cstdio>
#include <iostream>

#include "cli/atlas_calls.h"

namespace xelcli {

std::string ZoneName(int zone) {
  if (const int table = xel_zone_link_table(zone); table > 0) return "zone history table " + std::to_string(table);
  return atlas::ZoneName(zone);
}

std::optional<int> StandardOffset(int zone) {
  int offset = 0;
  if (xel_clock_offset(zone, 0, 0, &offset) != 0) return std::nullopt;
  return offset;
}

std::string ZoneLabel(const std::string& name) {
  const std::size_t open = name.rfind(" (");
  if (open == std::string::npos || name.size() < open + 4 || name.back() != ')') return name;
  bool digit = false;
  for (std::size_t i = open + 2; i + 1 < name.size(); ++i) {
    const char c = name[i];
    if (c >= '0' && c <= '9') digit = true;
    else if (c != '+' && c != '-' && c != '.') return name;
  }
  return digit ? name.substr(0, open) : name;
}

std::string OffsetText(int seconds) {
  char text[32];
  if (xel_format_offset(seconds, text, sizeof text) != 0) return "";
  return text;
}

std::string Dms(int arcSeconds, char positive, char negative) {
  char buf[48];
  int a = arcSeconds < 0 ? -arcSeconds : arcSeconds;
  std::snprintf(buf, sizeof buf, "%d\xC2\xB0%02d'%02d\"%c", a / 3600, (a / 60) % 60, a % 60,
                arcSeconds < 0 ? negative : positive);
  return buf;
}

std::string ClockTypeText(int type) {
  char name[XEL_TEXT_CAPACITY];
  if (xel_clock_type_name(type, name, sizeof name) == 0) return name;
  return "code " + std::to_string(type);
}

std::string KindText(int kind) {
  if (kind == XEL_CHANGE_US_RULE) return "US daylight rule";
  if (kind == XEL_NO_ZONE) return "no information";
  return ClockTypeText(kind);
}

void Print(bool json, const Json& j, const std::string& text) {
  if (json) {
    // Texts from the library are UTF-8; one echoed from the command line
    // might not be, and becomes U+FFFD rather than a failure.
    std::cout << j.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
  } else {
    std::cout << text;
  }
}

}  // namespace xelcli
