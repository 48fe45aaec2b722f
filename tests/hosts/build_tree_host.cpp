// A host program built against an uninstalled build tree: it includes the
// C interface header and calls the library through it.
#include <cstdio>

#include "xelatlas_c.h"

int main() {
  XelZone zone = {};
  zone.size = sizeof zone;
  if (xel_parse_zone("-05:00", &zone) != 0) return 1;
  char text[16];
  if (xel_format_offset(zone.offset, text, sizeof text) != 0) return 1;
  std::printf("%s %d %d\n", text, zone.zone, GetZoneCount());
  return 0;
}
