// xelatlas serve: the state the service's handlers share, and the one lock
// that puts every call into the library on one thread at a time.
//
// The library keeps one process-wide state and takes no locks. The server
// answers on a pool of threads (one per open connection, up to --threads);
// every handler that reaches the library holds Service::Lock() for the whole
// of its library work, so the library only ever sees one caller. Work that
// needs no library (parsing, JSON, sending) runs outside the lock.
#pragma once

#include <xelatlas_c.h>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/place_index.h"
#include "cli/text_forms.h"

namespace xelcli::serve {

struct Settings {
  std::string bind = "127.0.0.1";  // loopback unless told otherwise
  int port = 8765;
  std::string cors;                 // the origin allowed, or none: no CORS header
  int threads = 64;                 // connections answered at once (per worker)
  int workers = 1;                  // processes answering, each with its own library state
  std::size_t maxUrl = 4096;        // longer request targets answer 414
  std::size_t maxBody = 8u << 20;   // longer bodies answer 413
  int timeoutSeconds = 5;           // read and write timeouts of a connection
};

// Catalogue entries by the country codes of ISO 3166-1 (from Debian's
// iso-codes, read once): GeoNames names countries by their two letters and
// the US states by their own two letters under "US".
struct CountryCodes {
  struct Code {
    std::string country;  // ISO 3166-1 alpha-2 ("DE", "US")
    std::string admin1;   // the state's code for a US state entry ("IL"), else empty
    std::string countryName;  // the country's name ("United States" for a state)
  };
  std::vector<Code> byEntry;                         // by catalogue index
  std::multimap<std::string, int> entriesByCountry;  // alpha-2 to catalogue indexes
  void Read(const std::string& isoFolder);           // after the data set is loaded
};

class Service {
 public:
  Service(Options options, Settings settings);

  // Holds the library for one caller.
  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

  // (Re)loads the data set and the personal atlas, and rebuilds what is made
  // of them: the places by position and the country codes. The caller holds
  // the lock. Throws UsageError when no data set loads.
  void Load();

  const Settings& settings() const { return settings_; }
  const Options& options() const { return options_; }
  const PlaceIndex& places() const { return *places_; }
  const CountryCodes& codes() const { return codes_; }
  std::string dataDirectory() const { return dataDirectory_; }
  int loads() const { return loads_; }

 private:
  std::mutex mutex_;
  Options options_;
  Settings settings_;
  std::string dataDirectory_;
  std::unique_ptr<PlaceIndex> places_;
  CountryCodes codes_;
  int loads_ = 0;
};

// A place of the catalogue, read again by the library (xel_place_at).
std::optional<XelPlace> LibraryPlace(int entry, int city);

// The main-name record of a place found by one of its other names.
XelPlace MainRecord(const XelPlace& p);

// The places a person may have meant by `p`: itself, then the others of its
// name in its entry (xel_place_alternatives), each once, main names only.
std::vector<XelPlace> PlaceAndOthers(const XelPlace& p);

// Every place named `name` in the given catalogue entries (every entry when
// `entries` is empty), by the library's name comparison, with the others of
// each name; the most populous first.
std::vector<XelPlace> PlacesNamed(const std::string& name, const std::vector<int>& entries);

// The clock at a local moment of a place (hour -1: unknown, noon used):
// the library's result and the answer in *out.
int PlaceTime(const XelPlace& p, int year, int month, int day, int hour, int minute, int fold, XelLocalTime* out);

// The offset east of UTC in seconds at local noon of a date, where the
// atlas has one.
std::optional<int> NoonOffset(const XelPlace& p, int year, int month, int day);

// The standard offset (clock type 0 of the zone in force at the moment
// read into `lt`), or the local mean time offset when no zone was in force.
std::optional<int> StandardOffsetAt(const XelPlace& p, const XelLocalTime& lt);

// The place as the atlas's own endpoints answer it.
Json PlaceJson(const XelPlace& p, const CountryCodes& codes);
// One reading of a local time.
Json ReadingJson(const XelClockReading& r);

// UTF-8 safe JSON text.
inline std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace xelcli::serve
