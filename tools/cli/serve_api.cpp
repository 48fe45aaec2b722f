// A bad parameter answers 400 with {"error": {"parameter", "message"}};
// a text the atlas has no answer for answers 404 with {"error": {"message"}}
// and what the library could say about it (which part was not understood,
// places that sound alike).
#include "cli/serve_api.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "cli/atlas_calls.h"
#include "cli/batch_formats.h"
#include "cli/batch_rows.h"
#include "cli/change_history.h"
#include "cli/civil_time.h"
#include "cli/place.h"
#include "cli/serve_http.h"
#include "cli/svg_chart.h"
#include "cli/world_matches.h"

namespace xelcli::serve {
namespace {

// The atlas has no answer: 404 with `extra` merged into the body.
struct NotFound : std::runtime_error {
  NotFound(const std::string& message, Json more) : std::runtime_error(message), extra(std::move(more)) {}
  Json extra;
};

const char* kPartNames[] = {"none", "city", "county", "country"};

// The place of a request: `place` read by the library, or the nearest
// place to `lat` and `lng` (`lon` too). The caller holds the lock.
XelPlace RequestPlace(const httplib::Request& req, Service& service, XelPlaceReading* reading = nullptr) {
  // A place already found: its catalogue entry and city index.
  if (req.has_param("entry") || req.has_param("city")) {
    const long entry = IntParam(req, "entry", -1, 0, 1L << 30), city = IntParam(req, "city", -1, 0, 1L << 30);
    if (entry < 0) throw ParamError("entry", "entry goes with city");
    if (city < 0) throw ParamError("city", "city goes with entry");
    const std::optional<XelPlace> p = LibraryPlace(static_cast<int>(entry), static_cast<int>(city));
    if (!p) throw ParamError("city", "no place " + std::to_string(city) + " in catalogue entry " + std::to_string(entry));
    return *p;
  }
  const std::string text = Param(req, "place", Param(req, "q"));
  if (text.empty()) {
    if (!req.has_param("lat") && !req.has_param("lng") && !req.has_param("lon")) {
      throw ParamError("place", "give place (\"CITY, COUNTY, COUNTRY\") or lat and lng");
    }
    const double lat = DecimalParam(req, "lat", -90, 90);
    const double lng = req.has_param("lng") ? DecimalParam(req, "lng", -180, 180) : DecimalParam(req, "lon", -180, 180);
    const auto near = service.places().Nearest(lat, lng, 1);
    if (near.empty()) throw NotFound("the data set has no places", Json::object());
    const std::optional<XelPlace> p = LibraryPlace(near[0].place.fields[5], near[0].place.index);
    if (!p) throw NotFound("the nearest place cannot be read", Json::object());
    return *p;
  }
  XelPlaceReading r{};
  r.size = sizeof r;
  const int result = xel_read_place(text.c_str(), &r);
  const char* name = req.has_param("place") ? "place" : "q";
  if (result == XEL_BAD_TEXT) throw ParamError(name, std::string(name) + " is not UTF-8");
  if (result == XEL_TEXT_TOO_LONG) {
    throw ParamError(name, std::string(name) + " is longer than " + std::to_string(XEL_LIMIT_PLACE_TEXT) + " bytes");
  }
  if (result != 0) {
    Json extra;
    extra["missPart"] = kPartNames[r.missPart >= 0 && r.missPart <= 3 ? r.missPart : 0];
    extra["missText"] = r.missText;
    // Places that sound alike, as `find` offers them.
    const SuggestionList alike = Suggestions(text, 5);
    extra["suggestions"] = alike.places;
    throw NotFound(r.message[0] != '\0' ? r.message : FindFailure(result), extra);
  }
  if (reading != nullptr) *reading = r;
  return r.place;
}

void Find(const httplib::Request& req, httplib::Response& res, Service& service) {
  const std::string text = RequiredParam(req, "q");
  auto lock = service.Lock();
  XelPlaceReading reading = atlas::Sized<XelPlaceReading>();
  const XelPlace taken = RequestPlace(req, service, &reading);
  const XelPlace main = MainRecord(taken);
  Json j;
  j["query"] = text;
  j["place"] = PlaceJson(main, service.codes());
  if (taken.mainCityIndex >= 0) j["foundAs"] = taken.city;  // one of the place's other names
  j["reading"] = reading.message;
  // How each part of the text was read, and whether the place taken is a
  // guess (another reading is close: a host should ask its user) or stands
  // for a county the text named.
  j["readAs"] = reading.reading;
  j["guess"] = reading.guess == 1;
  if (reading.guess == 1 && reading.otherCountryIndex >= 0) {
    if (const std::optional<XelPlace> other = LibraryPlace(reading.otherCountryIndex, reading.otherCityIndex)) {
      j["otherReading"] = PlaceJson(MainRecord(*other), service.codes());
    }
  }
  if (reading.countyAnswer == 1) {
    j["countyAnswer"] = true;
    j["countyZones"] = reading.countyZoneCount;
  }
  Json others = Json::array();
  const std::vector<XelPlace> all = PlaceAndOthers(main);
  for (std::size_t i = 1; i < all.size(); ++i) others.push_back(PlaceJson(all[i], service.codes()));
  j["alternatives"] = others;
  lock.unlock();
  ReplyJson(res, 200, j);
}

int Fold(const httplib::Request& req) {
  const std::string r = Param(req, "reading", "library");
  if (r == "library") return XEL_FOLD_LIBRARY;
  if (r == "earlier") return XEL_FOLD_EARLIER;
  if (r == "later") return XEL_FOLD_LATER;
  throw ParamError("reading", "reading must be library, earlier or later");
}

void Time(const httplib::Request& req, httplib::Response& res, Service& service) {
  // The date as `time` reads it: ISO ("1944-07-01", "1944-07-01 12:00") or a
  // GEDCOM date ("12 MAR 1890", "11 FEB 1731/32"), in the calendar
  // `calendar` asks for at the place (auto: the place's calendar of the day,
  // the default for GEDCOM dates; gregorian, the default for ISO dates;
  // julian); `time` is HH:MM or HH:MM:SS, the seconds kept to the UTC moment.
  const std::string dateText = RequiredParam(req, "date");
  const std::string timeText = Param(req, "time");
  const int fold = Fold(req);
  int calendarMode = XEL_CALENDAR_DEFAULT;
  LocalDateTime clock;
  try {
    calendarMode = CalendarModeOption(Param(req, "calendar"));
  } catch (const BadDateTime& e) {
    throw ParamError("calendar", "calendar must be auto, julian or gregorian");
  }
  if (!timeText.empty()) {
    try {
      ParseClockTime(timeText, clock);
    } catch (const BadDateTime& e) {
      throw ParamError("time", std::string("time: ") + e.what());
    }
  }
  auto lock = service.Lock();
  const XelPlace p = MainRecord(RequestPlace(req, service));
  DateReading reading;
  try {
    reading = ReadDateAt(dateText, calendarMode, p.fields[5], !timeText.empty());
  } catch (const BadDateTime& e) {
    throw ParamError("date", std::string("date: ") + e.what());
  }
  LocalDateTime t = reading.local;
  if (!timeText.empty()) {
    t.hour = clock.hour;
    t.minute = clock.minute;
    t.second = clock.second;
  }
  XelLocalTime lt = atlas::Sized<XelLocalTime>();
  const int r = xel_place_time_seconds(&p, static_cast<int>(t.date.year()),
                                       static_cast<int>(static_cast<unsigned>(t.date.month())),
                                       static_cast<int>(static_cast<unsigned>(t.date.day())), t.hour, t.minute,
                                       t.HasTime() ? t.second : 0, fold, &lt);
  if (r == XEL_OUT_OF_RANGE) throw ParamError("date", "the date is out of the atlas's range");
  if (r != 0) {
    throw NotFound("no time information for " + std::string(p.city) + " at that moment",
                   Json{{"answer", r == XEL_TIME_NO_ANSWER ? lt.lookupAnswer : r}});
  }
  Json j;
  j["place"] = PlaceJson(p, service.codes());
  j["date"] = dateText;
  j["time"] = t.HasTime() ? Json(timeText.empty() ? LocalText(t).substr(11) : timeText) : Json(nullptr);
  // A GEDCOM date, or a day the place wrote otherwise: the Gregorian day
  // read, the place's own writing and the library's warning.
  if (!reading.iso) j["gregorianDate"] = LocalText(LocalDateTime{t.date}).substr(0, 10);
  if (!reading.writtenThen.empty()) j["writtenThen"] = reading.writtenThen;
  if (!reading.warning.empty()) j["dateWarning"] = reading.warning;
  j["ianaZone"] = lt.ianaZone;
  j["ianaAbbreviations"] = lt.ianaAbbreviations == 1;
  j["occurred"] = lt.kind == XEL_TIME_REPEATED ? "twice" : lt.kind == XEL_TIME_SKIPPED ? "never" : "once";
  j["reading"] = lt.chosen == 1 ? "later" : "earlier";
  j["libraryReading"] = lt.library == 1 ? "later" : "earlier";
  j["clock"] = ReadingJson(lt.readings[lt.chosen == 1 ? 1 : 0]);
  j["earlier"] = ReadingJson(lt.readings[0]);
  j["later"] = ReadingJson(lt.readings[1]);
  // Whether the zone's history is known to hold there then, and the history
  // of the jurisdiction of the day where the place then belonged to another.
  j["certainty"] = CertaintyText(lt.certainty);
  j["certaintyReason"] = lt.certaintyReason;
  j["historyZone"] = lt.historyZone[0] != '\0' ? Json(lt.historyZone) : Json(nullptr);
  j["jurisdiction"] = lt.jurisdiction[0] != '\0' ? Json(lt.jurisdiction) : Json(nullptr);
  lock.unlock();
  ReplyJson(res, 200, j);
}

void Changes(const httplib::Request& req, httplib::Response& res, Service& service) {
  const int until = static_cast<int>(IntParam(req, "until", CurrentYear(), XEL_FIRST_YEAR, XEL_LAST_YEAR));
  const std::string format = Param(req, "format", "json");
  if (format != "json" && format != "svg") throw ParamError("format", "format must be json or svg");
  auto lock = service.Lock();
  const XelPlace x = MainRecord(RequestPlace(req, service));
  // The tool's history and chart of a place; both ask the library.
  const Place p = PlaceAt(x.countryIndex, x.cityIndex);
  ChangeHistory h;
  try {
    h = PlaceChanges(p, until);
  } catch (const NoAnswer& e) {
    throw NotFound(e.what(), Json::object());
  }
  if (format == "svg") {
    std::string svg;
    try {
      svg = OffsetChartSvg(p, h, until);
    } catch (const NoAnswer& e) {
      throw NotFound(e.what(), Json::object());
    }
    lock.unlock();
    res.status = 200;
    res.set_content(svg, "image/svg+xml; charset=utf-8");
    return;
  }
  Json rows = Json::array();
  for (const ChangeRow& r : h.rows) {
    Json row;
    row["local"] = r.local ? Json(LocalText(*r.local)) : Json(nullptr);
    row["utc"] = r.utc ? Json(UtcText(*r.utc)) : Json(nullptr);
    row["clockType"] = r.kind;
    row["clockTypeName"] = KindText(r.kind);
    row["abbreviation"] = r.abbreviation;
    row["libraryAbbreviation"] = r.libraryAbbreviation;
    row["utcOffsetSeconds"] = r.offsetSeconds ? Json(*r.offsetSeconds) : Json(nullptr);
    row["utcOffset"] = r.offsetSeconds ? Json(OffsetText(*r.offsetSeconds)) : Json(nullptr);
    row["zone"] = r.zone;
    row["zoneName"] = r.zone == XEL_NO_ZONE ? "" : ZoneName(r.zone);
    row["certainty"] = CertaintyText(r.certainty);
    row["certaintyReason"] = r.certaintyReason;
    row["historyZone"] = r.historyZone.empty() ? Json(nullptr) : Json(r.historyZone);
    row["jurisdiction"] = r.jurisdiction.empty() ? Json(nullptr) : Json(r.jurisdiction);
    rows.push_back(row);
  }
  Json j;
  j["place"] = PlaceJson(x, service.codes());
  j["until"] = until;
  j["complete"] = !h.full;
  j["changes"] = rows;
  lock.unlock();
  ReplyJson(res, 200, j);
}

void Near(const httplib::Request& req, httplib::Response& res, Service& service) {
  const double lat = DecimalParam(req, "lat", -90, 90);
  const double lng = req.has_param("lng") ? DecimalParam(req, "lng", -180, 180) : DecimalParam(req, "lon", -180, 180);
  const long limit = IntParam(req, "limit", 5, 1, XEL_NEAR_MOST);
  auto lock = service.Lock();
  Json list = Json::array();
  for (const PlaceIndex::Near& n : service.places().Nearest(lat, lng, static_cast<std::size_t>(limit))) {
    const std::optional<XelPlace> p = LibraryPlace(n.place.fields[5], n.place.index);
    if (!p) continue;
    Json j = PlaceJson(*p, service.codes());
    j["distanceKm"] = n.kilometres;
    list.push_back(j);
  }
  lock.unlock();
  ReplyJson(res, 200, Json{{"latitude", lat}, {"longitude", lng}, {"limit", limit}, {"places", list}});
}

// The places whose names begin with q (the library's world search), best
// first: what the page's search box offers while the user types. Nothing
// found is an empty list, not an error.
void Complete(const httplib::Request& req, httplib::Response& res, Service& service) {
  const std::string q = Param(req, "q");
  if (q.empty()) throw ParamError("q", "q is the beginning of a place name");
  const std::string country = Param(req, "country");
  const long limit = IntParam(req, "limit", 10, 1, 100);
  auto lock = service.Lock();
  std::vector<XelWorldMatch> found;
  try {
    found = WorldMatches(xel_world_complete, q, country, static_cast<int>(limit));
  } catch (const NoAnswer& e) {
    throw ParamError("country", e.what());
  } catch (const UsageError& e) {
    throw ParamError("q", e.what());
  }
  lock.unlock();
  Json list = Json::array();
  for (const XelWorldMatch& m : found) {
    Json j = WorldMatchJson(m);
    j["text"] = WorldMatchLabel(m);  // a text /v1/find reads back as this place
    list.push_back(j);
  }
  ReplyJson(res, 200, Json{{"text", q}, {"country", country}, {"limit", limit}, {"matches", list}});
}

// Aborts a batch whose client went away.
struct ClientGone {};

void Batch(const httplib::Request& req, httplib::Response& res, Service& service) {
  std::string format = Param(req, "format");
  const std::string type = req.get_header_value("Content-Type");
  if (format.empty()) {
    format = type.find("json") != std::string::npos ? "jsonl"
             : type.find("tab-separated") != std::string::npos ? "tsv"
                                                               : "csv";
  }
  if (format != "csv" && format != "tsv" && format != "jsonl") throw ParamError("format", "format must be csv, tsv or jsonl");
  const bool later = Param(req, "reading", "library") == "later";
  if (req.body.empty()) throw ParamError("body", "the body holds no rows");
  auto body = std::make_shared<std::string>(req.body);
  const char* mime = format == "jsonl" ? "application/x-ndjson" : format == "tsv" ? "text/tab-separated-values"
                                                                                   : "text/csv";
  // The rows are converted while the answer is sent, in blocks of about
  // 16 kB; the lock is given up while a block is written, so a slow
  // reader holds no other request back.
  res.set_chunked_content_provider(mime, [body, format, later, &service](std::size_t, httplib::DataSink& sink) {
    std::FILE* file = fmemopen(body->data(), body->size(), "rb");
    if (file == nullptr) return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(file, &std::fclose);
    auto lock = service.Lock();
    bool gone = false;
    try {
      batch::Output out(
          [&](const std::string& block) {
            if (gone) return;  // the client went away: the rest is dropped
            lock.unlock();
            const bool written = sink.write(block.data(), block.size());
            lock.lock();
            if (!written) {
              gone = true;
              throw ClientGone{};
            }
          },
          16384);
      batch::Summary sum;
      batch::Converter conv(service.dataDirectory(), later);
      batch::Progress progress(false, 0);
      std::string prefix(4096, '\0');
      prefix.resize(std::fread(prefix.data(), 1, prefix.size(), file));
      if (format == "jsonl") {
        batch::RunJsonLines(file, prefix, conv, out, progress, sum);
      } else {
        DelimitedReader reader(file, format == "csv" ? DelimitedReader::Dialect::kCsv : DelimitedReader::Dialect::kTsv,
                               prefix);
        batch::RunDelimited(reader, format == "csv" ? batch::Format::kCsv : batch::Format::kTsv, conv, out, progress,
                            sum);
      }
      out.Flush();
    } catch (const ClientGone&) {
      return false;
    } catch (const std::exception& e) {
      // The header row could not be used: say so as the last line.
      const std::string line = "error: " + std::string(e.what()) + "\n";
      lock.unlock();
      sink.write(line.data(), line.size());
      sink.done();
      return true;
    }
    lock.unlock();
    sink.done();
    return true;
  });
}

void Health(const httplib::Request&, httplib::Response& res, Service& service) {
  auto lock = service.Lock();
  char revision[32] = "";
  xel_revision_date(revision, sizeof revision);
  Json j{{"status", "ok"}, {"places", service.places().size()}, {"countries", xel_country_count()},
         {"revision", revision}, {"loads", service.loads()}, {"process", static_cast<long long>(getpid())}};
  lock.unlock();
  ReplyJson(res, 200, j);
}

template <class F>
httplib::Server::Handler Guarded(Service& service, F f) {
  return [&service, f](const httplib::Request& req, httplib::Response& res) {
    try {
      f(req, res, service);
    } catch (const ParamError& e) {
      ReplyJson(res, 400, Json{{"error", Json{{"parameter", e.name}, {"message", e.what()}}}});
    } catch (const NotFound& e) {
      Json j{{"error", Json{{"message", e.what()}}}};
      for (auto it = e.extra.begin(); it != e.extra.end(); ++it) j[it.key()] = it.value();
      ReplyJson(res, 404, j);
    } catch (const UsageError& e) {
      ReplyJson(res, 400, Json{{"error", Json{{"message", e.what()}}}});
    } catch (const NoAnswer& e) {
      ReplyJson(res, 404, Json{{"error", Json{{"message", e.what()}}}});
    } catch (const std::exception& e) {
      ReplyJson(res, 500, Json{{"error", Json{{"message", e.what()}}}});
    }
  };
}

}  // namespace

void AddAtlasEndpoints(httplib::Server& server, Service& service) {
  server.Get("/v1/find", Guarded(service, Find));
  server.Get("/v1/time", Guarded(service, Time));
  server.Get("/v1/changes", Guarded(service, Changes));
  server.Get("/v1/near", Guarded(service, Near));
  server.Get("/v1/complete", Guarded(service, Complete));
  server.Post("/v1/batch", Guarded(service, Batch));
  server.Get("/healthz", Guarded(service, Health));
}

}  // namespace xelcli::serve
