// The end-to-end host scenario: what a host program does with the library,
// printed line by line so that the DLL under Wine and the native library can
// be compared. Text bytes above 0x7F print as \xHH, UTF-16 units above 0x7F
// as \uHHHH; nothing printed depends on the platform or the paths.
//
// Scenarios (argv[0]):
//   attach-empty            run in a folder without a data set, with no
//                           installed set: the load found nothing.
//   full CUR LEG PCUR PLEG  the load found the current set through
//                           "xelatlas.ini"; then both sets are walked, with
//                           personal atlases in PCUR and PLEG. Folders are
//                           directory texts of the library (closing backslash).
//                           Last, the current set through the C interface, as
//                           a host in another language reaches it.
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

#include "api_table.h"

namespace {

constexpr int kBuffer = 512;

std::string Show(const char* text) {
  std::string out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p >= 0x20 && *p < 0x7F) {
      out += static_cast<char>(*p);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", *p);
      out += hex;
    }
  }
  return out;
}

std::string Show(const XelWideChar* text) {
  std::string out;
  for (const XelWideChar* p = text; *p; ++p) {
    unsigned unit = static_cast<unsigned>(*p) & 0xFFFF;
    if (unit >= 0x20 && unit < 0x7F) {
      out += static_cast<char>(unit);
    } else {
      char hex[10];
      std::snprintf(hex, sizeof hex, "\\u%04X", unit);
      out += hex;
    }
  }
  return out;
}

// 8-bit text widened byte for byte (the scenario's inputs are ASCII or
// Latin-1 letters, which are the same in Windows-1252 and UTF-16).
struct Wide {
  explicit Wide(const char* text) {
    std::size_t i = 0;
    for (; text[i] != '\0' && i + 1 < sizeof units / sizeof units[0]; ++i) {
      units[i] = static_cast<XelWideChar>(static_cast<unsigned char>(text[i]));
    }
    units[i] = 0;
  }
  XelWideChar units[kBuffer];
};

struct Texts {
  char a[4][kBuffer];
  XelWideChar w[4][kBuffer];
  Texts() {
    std::memset(a, 0x55, sizeof a);
    std::memset(w, 0x55, sizeof w);
  }
};

std::string Fields(const int* f, int n) {
  std::string out = "[";
  for (int i = 0; i < n; ++i) {
    if (i) out += ' ';
    out += std::to_string(f[i]);
  }
  return out + "]";
}

void Catalogue(const XelApi& api) {
  int countries = api.GetCountryCount();
  std::printf("countries %d\n", countries);
  for (int i = -1; i <= countries; ++i) {
    Texts t;
    int ra = api.GetCountryAtIndexA(t.a[0], t.a[1], i);
    int rw = api.GetCountryAtIndexW(t.w[0], t.w[1], i);
    std::printf("  country %d: %d '%s' '%s' | %d '%s' '%s'\n", i, ra, Show(t.a[0]).c_str(), Show(t.a[1]).c_str(), rw,
                Show(t.w[0]).c_str(), Show(t.w[1]).c_str());
  }
  int alternates = api.GetAlternateCount();
  std::printf("alternates %d\n", alternates);
  for (int i = 0; i <= alternates; ++i) {
    Texts t;
    int ra = api.GetAlternateAtIndexA(t.a[0], t.a[1], i);
    int rw = api.GetAlternateAtIndexW(t.w[0], t.w[1], i);
    std::printf("  alternate %d: %d '%s' '%s' | %d '%s' '%s'\n", i, ra, Show(t.a[0]).c_str(), Show(t.a[1]).c_str(), rw,
                Show(t.w[0]).c_str(), Show(t.w[1]).c_str());
  }
  for (int c = 0; c < countries; ++c) {
    std::printf("select %d: %d\n", c, api.SetCountryByIndex(c));
    short counties = api.GetCountyCount();
    std::printf("  counties %d\n", counties);
    for (int i = 0; i < counties; ++i) {
      Texts t;
      short ra = api.GetCountyAtIndexA(t.a[0], i);
      short rw = api.GetCountyAtIndexW(t.w[0], i);
      std::printf("  county %d: %d '%s' | %d '%s'\n", i, ra, Show(t.a[0]).c_str(), rw, Show(t.w[0]).c_str());
    }
    int cities = api.GetCityCount();
    std::printf("  cities %d\n", cities);
    Wide marker("*");
    for (int i = 0; i <= cities; ++i) {
      Texts t;
      int fields[6] = {-7, -7, -7, -7, -7, -7};
      int ra = api.GetCityAtIndexA(t.a[0], i, "*");
      int rw = api.GetCityAtIndexW(t.w[0], i, marker.units);
      int rf = api.GetDataFields(i, fields);
      std::printf("  city %d: %d '%s' | %d '%s' | %d %s\n", i, ra, Show(t.a[0]).c_str(), rw, Show(t.w[0]).c_str(), rf,
                  Fields(fields, 6).c_str());
    }
  }
}

void Find(const XelApi& api, const char* text) {
  Texts t;
  int fa[6] = {0}, fw[6] = {0};
  int ra = api.FindCityA(text, t.a[0], t.a[1], t.a[2], fa);
  Wide wide(text);
  int rw = api.FindCityW(wide.units, t.w[0], t.w[1], t.w[2], fw);
  std::printf("find '%s': %d '%s' '%s' '%s' %s | %d '%s' '%s' '%s' %s\n", Show(text).c_str(), ra,
              Show(t.a[0]).c_str(), Show(t.a[1]).c_str(), Show(t.a[2]).c_str(), Fields(fa, 6).c_str(), rw,
              Show(t.w[0]).c_str(), Show(t.w[1]).c_str(), Show(t.w[2]).c_str(), Fields(fw, 6).c_str());
}

void Lookup(const XelApi& api, int month, int day, int year, int hour, int minute, int zone, int code) {
  short za = -1, ca = -1, ia = -1, zw = -1, cw = -1, iw = -1;
  Texts t;
  short ra = api.XELtimechangelookupA(month, day, year, hour, minute, zone, code, &za, &ca, &ia, t.a[0]);
  short rw = api.XELtimechangelookupW(month, day, year, hour, minute, zone, code, &zw, &cw, &iw, t.w[0]);
  std::printf("lookup %04d-%02d-%02d %d:%02d zone %d code %d: %d %d %d %d '%s' | %d %d %d %d '%s'\n", year, month, day,
              hour, minute, zone, code, ra, za, ca, ia, Show(t.a[0]).c_str(), rw, zw, cw, iw, Show(t.w[0]).c_str());
}

void Soundex(const XelApi& api, const char* text) {
  Texts t;
  short id = api.SoundexFirstCityA(text, t.a[0], t.a[1]);
  std::printf("soundex '%s': %d '%s' '%s'\n", Show(text).c_str(), id, Show(t.a[0]).c_str(), Show(t.a[1]).c_str());
  for (int guard = 0; id >= 0 && guard < 50; ++guard) {
    Texts n;
    short r = api.SoundexNextCityA(id, n.a[0], n.a[1]);
    std::printf("  next: %d '%s' '%s'\n", r, Show(n.a[0]).c_str(), Show(n.a[1]).c_str());
    if (r < 0) break;
  }
  if (id >= 0) std::printf("  close: %d\n", api.SoundexClose(id));
  Wide wide(text);
  Texts w;
  short wid = api.SoundexFirstCityW(wide.units, w.w[0], w.w[1]);
  std::printf("soundexW: %d '%s' '%s'\n", wid, Show(w.w[0]).c_str(), Show(w.w[1]).c_str());
  if (wid >= 0) {
    Texts n;
    short r = api.SoundexNextCityW(wid, n.w[0], n.w[1]);
    std::printf("  nextW: %d '%s' '%s'\n", r, Show(n.w[0]).c_str(), Show(n.w[1]).c_str());
    short closed = api.SoundexClose(wid);
    std::printf("  close: %d, again: %d\n", closed, api.SoundexClose(wid));
  }
}

void Changes(const XelApi& api, int rows) {
  std::printf("  rows %d\n", rows);
  for (int i = 0; i < rows && i < 40; ++i) {
    int zone = -1, kind = -1;
    int time = api.GetChangeAtIndex(i, &zone, &kind);
    std::printf("  row %d: %d %d %d\n", i, time, zone, kind);
  }
  int zone = -1, kind = -1;
  std::printf("  row past end: %d\n", api.GetChangeAtIndex(rows, &zone, &kind));
}

void Zones(const XelApi& api) {
  int count = api.GetZoneCount();
  std::printf("zones %d\n", count);
  for (int i = 0; i < count && i < 8; ++i) {
    Texts t;
    int ra = api.GetZoneNameAtIndexA(t.a[0], i);
    int rw = api.GetZoneNameAtIndexW(t.w[0], i);
    std::printf("  zone row %d: %d '%s' | %d '%s' -> %d\n", i, ra, Show(t.a[0]).c_str(), rw, Show(t.w[0]).c_str(),
                api.GetZoneFromNameA(t.a[0]));
  }
  const int zones[] = {5400, 4500, -900, 0, 30000};
  for (int zone : zones) {
    Texts t;
    api.GetZoneNameA(t.a[0], zone);
    api.GetZoneNameW(t.w[0], zone);
    Wide wide(t.a[0]);
    std::printf("  zone %d: '%s' | '%s' -> %d %d\n", zone, Show(t.a[0]).c_str(), Show(t.w[0]).c_str(),
                api.GetZoneFromNameA(t.a[0]), api.GetZoneFromNameW(wide.units));
    for (int clock = 0; clock <= 5; ++clock) {
      Texts ab;
      api.GetZoneTypeAbbreviationA(ab.a[0], zone, clock);
      api.GetZoneTypeAbbreviationW(ab.w[0], zone, clock);
      std::printf("    clock %d: '%s' | '%s'\n", clock, Show(ab.a[0]).c_str(), Show(ab.w[0]).c_str());
    }
  }
}

void Counties(const XelApi& api, const char* country) {
  int rw = api.SetCountryByNameW(Wide(country).units);
  int ra = api.SetCountryByNameA(country);
  std::printf("select '%s': %d | %d\n", country, ra, rw);
  for (int number = 0; number <= 5; ++number) {
    Texts t;
    int ra = api.GetCountyNameFromNumberA(t.a[0], number);
    int rw = api.GetCountyNameFromNumberW(t.w[0], number);
    std::printf("  county number %d: %d '%s' | %d '%s'\n", number, ra, Show(t.a[0]).c_str(), rw, Show(t.w[0]).c_str());
  }
  const char* names[] = {"Sangamon", "clark", "Greene", "Nowhere", ""};
  for (const char* name : names) {
    Wide wide(name);
    std::printf("  county '%s': %d | %d\n", name, api.GetCountyNumberFromNameA(name),
                api.GetCountyNumberFromNameW(wide.units));
  }
  const char* cities[] = {"Springfield", "springfield", "Marshall", "Aaa", "Zzz"};
  for (const char* city : cities) {
    Wide wide(city);
    int ia = -9, iw = -9, ic = -9;
    int ra = api.GetIndexOfCityA(city, &ia);
    int rw = api.GetIndexOfCityW(wide.units, &iw);
    int rc = api.GetIndexOfCityInCountyA(city, 3, &ic);
    int icw = -9;
    int rcw = api.GetIndexOfCityInCountyW(wide.units, 3, &icw);
    std::printf("  index '%s': %d/%d | %d/%d | in 3: %d/%d | %d/%d\n", city, ra, ia, rw, iw, rc, ic, rcw, icw);
  }
}

void Personal(const XelApi& api) {
  int fields[6] = {0};
  Texts t;
  int found = api.FindCityA("Chicago, Cook, IL", t.a[0], t.a[1], t.a[2], fields);
  std::printf("personal base: %d %s\n", found, Fields(fields, 6).c_str());
  int before = api.GetCountryCount();
  std::printf("add 'Cabin': %d\n", api.AddToPersonalA("Cabin", fields));
  Wide lodge("Lodge \xC9t\xE9");
  std::printf("addW 'Lodge \\xC9t\\xE9': %d\n", api.AddToPersonalW(lodge.units, fields));
  std::printf("add 'Barn': %d\n", api.AddToPersonalA("Barn", fields));
  std::printf("countries %d -> %d\n", before, api.GetCountryCount());
  Catalogue(api);
  Find(api, "Cabin");
  Find(api, "Lodge \xC9t\xE9");
  std::printf("delete 'cabin': %d\n", api.DeleteFromPersonalByNameA("cabin"));
  std::printf("delete 'cabin' again: %d\n", api.DeleteFromPersonalByNameA("cabin"));
  std::printf("deleteW 'Barn': %d\n", api.DeleteFromPersonalByNameW(Wide("Barn").units));
  std::printf("delete index 0: %d\n", api.DeleteFromPersonalByIndex(0));
  std::printf("delete index 0 again: %d\n", api.DeleteFromPersonalByIndex(0));
  std::printf("countries %d\n", api.GetCountryCount());
}

void WalkDataSet(const XelApi& api) {
  Texts rev;
  api.GetRevDateA(rev.a[0]);
  api.GetRevDateW(rev.w[0]);
  std::printf("revision '%s' | '%s'\n", Show(rev.a[0]).c_str(), Show(rev.w[0]).c_str());
  Catalogue(api);
  const char* queries[] = {
      "Springfield, Sangamon, IL", "Springfield, Clark, IL", "Springfield, IL", "Springfield, MO",
      "Marshall, IL",  "Washington, DC", "Montr\xE9\x61l, Quebec, CDN", "Ciudad de M\xE9xico, MX",
      "Paris, Republique Francaise", "Nowhere, IL", "Chicago, Nowhere, IL", "Paris, Atlantis", "Paris",
  };
  for (const char* q : queries) Find(api, q);
  api.SetReturnAbbreviations(1);
  api.SetDupReturnFlag(1);
  Find(api, "Springfield, Sangamon, IL");
  Find(api, "Toronto, Ontario, Canada");
  api.SetReturnAbbreviations(0);
  api.SetDupReturnFlag(0);

  struct Moment {
    int month, day, year, hour, minute;
  };
  const Moment moments[] = {{6, 1, 1880, 12, 0}, {6, 1, 1918, 12, 0},  {12, 1, 1918, -1, 0},
                            {3, 31, 1918, 2, 30}, {7, 4, 1936, 9, 15}, {7, 4, 1970, 12, 0}, {1, 1, 1955, 0, 0}};
  struct Place {
    int zone, code;
  };
  const Place places[] = {{5400, 50}, {12002, 0}, {4500, 51}, {-900, 53}, {5400, 99}};
  for (const Place& p : places) {
    for (const Moment& m : moments) Lookup(api, m.month, m.day, m.year, m.hour, m.minute, p.zone, p.code);
  }
  api.SetIllinoisTreatment(1);
  api.SetHalfHourDST(1);
  Lookup(api, 7, 4, 1970, 12, 0, 5400, 50);
  api.SetIllinoisTreatment(0);
  api.SetHalfHourDST(0);

  Zones(api);
  Counties(api, "IL");
  Counties(api, "Canada");
  Soundex(api, "Sprinfeld|IL");
  Soundex(api, "Mondreal|CDN");
  Soundex(api, "Qqqq|IL");
  Soundex(api, "Sprinfeld|Atlantis");
  Soundex(api, "Sprinfeld, IL");

  int il = api.SetCountryByNameA("IL");
  int insertAt = -1;
  int springfield = api.GetIndexOfCityInCountyA("Springfield", 2, &insertAt);
  std::printf("make changes %d/%d:\n", il, springfield);
  Changes(api, api.MakeChangesTable(il, springfield, 2000, 0, 0));
  std::printf("make changes converted, expanded:\n");
  Changes(api, api.MakeChangesTable(il, springfield, 1990, 1, 1));
  std::printf("build changes 12002:\n");
  Changes(api, api.BuildChangesTable(12002, 0, 1950, 0, 0));
  std::printf("build changes bad country:\n");
  Changes(api, api.MakeChangesTable(999, 0, 2000, 0, 0));

  Personal(api);
}

// A C interface struct as its caller hands it over: zeroed, with its size
// field (where the struct has one) set to the struct's size.
template <typename T>
T Blank() {
  static_assert(std::is_trivially_copyable_v<T>);
  T value;
  std::memset(&value, 0, sizeof value);
  if constexpr (requires { value.size; }) value.size = sizeof(T);
  return value;
}

void ShowReading(const char* label, const XelClockReading& r) {
  std::printf("  %s: offset %d clock %d zone %d utc %lld '%s' '%s' '%s' '%s' '%s'\n", label, r.offset, r.clockType,
              r.zone, r.utc, Show(r.utcText).c_str(), Show(r.offsetText).c_str(), Show(r.abbreviation).c_str(),
              Show(r.libraryAbbreviation).c_str(), Show(r.libraryZoneName).c_str());
}

void LocalTime(const XelApi& api, const XelPlace& place, int year, int month, int day, int hour, int minute,
               int fold) {
  XelLocalTime t = Blank<XelLocalTime>();
  int r = api.xel_local_time(place.fields[4], place.fields[3], place.longitude, place.countryIndex, year, month, day,
                             hour, minute, fold, &t);
  std::printf("xel_local_time %04d-%02d-%02d %d:%02d fold %d: %d kind %d chosen %d library %d iana '%s'\n", year,
              month, day, hour, minute, fold, r, t.kind, t.chosen, t.library, Show(t.ianaZone).c_str());
  if (r != 0) return;
  ShowReading("earlier", t.readings[0]);
  ShowReading("later", t.readings[1]);
}

// The current set through the UTF-8 C interface: the calls a host in another
// language makes first (load, read a place, the time there), with a text
// that is not UTF-8 refused.
void CInterface(const XelApi& api, const char* data, const char* personal) {
  std::printf("== C interface\n");
  std::printf("xel_set_paths: %d\n", api.xel_set_paths(data, personal));
  char text[XEL_TEXT_CAPACITY];
  int rr = api.xel_revision_date(text, sizeof text);
  std::printf("xel_revision_date: %d '%s'\n", rr, Show(text).c_str());
  std::printf("xel_country_count: %d\n", api.xel_country_count());
  const char* places[] = {"Springfield, Sangamon, IL", "Montr\xC3\xA9\x61l, Quebec, Canada", "Springfield, Nowhere, IL",
                          "Paris, Atlantis", "Montr\xE9\x61l, CDN"};
  XelPlace springfield = Blank<XelPlace>();
  for (const char* q : places) {
    XelPlaceReading reading = Blank<XelPlaceReading>();
    int r = api.xel_read_place(q, &reading);
    const XelPlace& p = reading.place;
    std::printf("xel_read_place '%s': %d", Show(q).c_str(), r);
    if (r == 0) {
      std::printf(" '%s' '%s' '%s' '%s' entry %d city %d %s lat %d lon %d alternatives %d", Show(p.city).c_str(),
                  Show(p.county).c_str(), Show(p.country).c_str(), Show(p.countryAbbreviation).c_str(),
                  p.countryIndex, p.cityIndex, Fields(p.fields, 6).c_str(), p.latitude, p.longitude,
                  reading.alternativeCount);
      if (springfield.city[0] == '\0') springfield = p;
    } else {
      std::printf(" miss %d '%s'", reading.missPart, Show(reading.missText).c_str());
    }
    std::printf(" | %s\n", Show(reading.message).c_str());
  }
  if (springfield.city[0] == '\0') return;
  LocalTime(api, springfield, 1880, 6, 1, 12, 0, XEL_FOLD_LIBRARY);
  LocalTime(api, springfield, 1918, 7, 1, 12, 0, XEL_FOLD_LIBRARY);
  LocalTime(api, springfield, 1918, 10, 27, 1, 30, XEL_FOLD_LIBRARY);
  LocalTime(api, springfield, 1918, 10, 27, 1, 30, XEL_FOLD_LATER);
  LocalTime(api, springfield, 1918, 3, 31, 2, 30, XEL_FOLD_EARLIER);
  LocalTime(api, springfield, 1918, 7, 1, -1, 0, XEL_FOLD_LIBRARY);
  LocalTime(api, springfield, 1918, 13, 1, 12, 0, XEL_FOLD_LIBRARY);
  int rf = api.xel_format_offset(-21476, text, sizeof text);
  std::printf("xel_format_offset: %d '%s'\n", rf, Show(text).c_str());
  XelZone zone = Blank<XelZone>();
  int rz = api.xel_parse_zone("UTC-05:00", &zone);
  std::printf("xel_parse_zone 'UTC-05:00': %d kind %d zone %d offset %d '%s'\n", rz, zone.kind, zone.zone, zone.offset,
              Show(zone.name).c_str());
  char small[4];
  std::printf("xel_zone_name 5400, 4 bytes: %d\n", api.xel_zone_name(5400, small, sizeof small));
}

int AttachEmpty(const XelApi& api) {
  Texts rev;
  api.GetRevDateA(rev.a[0]);
  std::printf("attach: countries %d alternates %d revision '%s'\n", api.GetCountryCount(), api.GetAlternateCount(),
              Show(rev.a[0]).c_str());
  std::printf("SetPathsA('', ''): %d\n", api.SetPathsA("", ""));
  Wide empty("");
  std::printf("SetPathsW('', ''): %d\n", api.SetPathsW(empty.units, empty.units));
  std::printf("countries %d, cities %d, select 0: %d\n", api.GetCountryCount(), api.GetCityCount(),
              api.SetCountryByIndex(0));
  Texts t;
  int fields[6] = {0};
  std::printf("find: %d\n", api.FindCityA("Springfield, IL", t.a[0], t.a[1], t.a[2], fields));
  short zone = -1, clock = -1, marker = -1;
  std::printf("lookup: %d\n", api.XELtimechangelookupA(7, 4, 1970, 12, 0, 5400, 50, &zone, &clock, &marker, t.a[3]));
  return 0;
}

int Full(const XelApi& api, char** dirs) {
  std::printf("attach (installed set):\n");
  Texts rev;
  api.GetRevDateA(rev.a[0]);
  std::printf("  countries %d revision '%s'\n", api.GetCountryCount(), Show(rev.a[0]).c_str());
  Find(api, "Springfield, Sangamon, IL");

  std::printf("== current set\n");
  std::printf("SetPathsA: %d\n", api.SetPathsA(dirs[0], dirs[2]));
  WalkDataSet(api);

  std::printf("== legacy set\n");
  Wide legacy(dirs[1]), personal(dirs[3]);
  std::printf("SetPathsW: %d\n", api.SetPathsW(legacy.units, personal.units));
  WalkDataSet(api);

  std::printf("== reload current set, personal atlas as left\n");
  std::printf("SetPathsA: %d\n", api.SetPathsA(dirs[0], dirs[2]));
  Catalogue(api);

  CInterface(api, dirs[0], dirs[2]);
  return 0;
}

}  // namespace

int RunScenario(const XelApi& api, int argc, char** argv) {
  if (argc >= 1 && std::strcmp(argv[0], "attach-empty") == 0) return AttachEmpty(api);
  if (argc >= 5 && std::strcmp(argv[0], "full") == 0) return Full(api, argv + 1);
  std::fprintf(stderr, "unknown scenario\n");
  return 2;
}
