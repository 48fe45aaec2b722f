#include "cli/text_forms.h"

#include <cstdio>
#include <iostream>

#include "cli/atlas_calls.h"

namespace xelcli {

std::string ZoneName(int zone) {
  // Above 12000 the zone is a history of zones, not one zone.
  if (zone > kZoneLinkBase && zone != kNoZone) return "zone history table " + std::to_string(zone - kZoneLinkBase);
  return atlas::ZoneName(zone);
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

std::string Hours(int seconds) {
  char buf[32];
  int a = seconds < 0 ? -seconds : seconds;
  std::snprintf(buf, sizeof buf, "%c%02d:%02d", seconds < 0 ? '-' : '+', a / 3600, (a / 60) % 60);
  if (a % 60 != 0) std::snprintf(buf + 6, sizeof buf - 6, ":%02d", a % 60);
  return buf;
}

std::string Dms(int arcSeconds, char positive, char negative) {
  char buf[48];
  int a = arcSeconds < 0 ? -arcSeconds : arcSeconds;
  std::snprintf(buf, sizeof buf, "%d\xC2\xB0%02d'%02d\"%c", a / 3600, (a / 60) % 60, a % 60,
                arcSeconds < 0 ? negative : positive);
  return buf;
}

const char* ClockTypeName(int type) {
  switch (type) {
    case 0: return "standard time";
    case 1: return "daylight time";
    case 2: return "war time";
    case 3: return "double daylight time";
    case 4: return "local mean time";
    case 5: return "half-hour daylight time";
    default: return nullptr;
  }
}

int DaylightMinutes(int type) {
  switch (type) {
    case 1:
    case 2: return 60;
    case 3: return 120;
    case 5: return 30;
    default: return 0;
  }
}

std::string PackedText(int packed) {
  if (packed <= 0) return "beginning";
  unsigned v = static_cast<unsigned>(packed);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u", v / 624000u, (v / 48000u) % 13u, (v / 1500u) % 32u,
                (v % 1500u) / 60u, v % 60u);
  return buf;
}

std::string KindText(int kind) {
  if (const char* n = ClockTypeName(kind)) return n;
  if (kind == 10) return "US daylight rule";
  if (kind == kNoZone) return "no information";
  return "code " + std::to_string(kind);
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
