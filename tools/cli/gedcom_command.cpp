// gedcom: the places of a GEDCOM file read through the atlas, each found
// place given a MAP with LATI and LONG, and a report of every place text.
//
// xelatlas gedcom FILE [-o OUT] [--report CSV] [--overwrite] [--strict]
//
// The file is written back line for line: every line it had is kept byte for
// byte, and a PLAC the atlas found that has no MAP gets one as its last
// substructure, in the file's encoding and line ends. Places that already
// carry coordinates are checked against the atlas, never changed.
//
// Exit status: 0 every place found, 1 some place not found (or the file has
// none), 2 bad input (a file that cannot be read, a character set the tool
// does not read, an output that exists without --overwrite).
#include <xelatlas_c.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "cli/commands.h"
#include "cli/data_set.h"
#include "cli/gedcom_file.h"
#include "cli/progress_bar.h"
#include "cli/gedcom_places.h"
#include "cli/gedcom_report.h"
#include "cli/place.h"

namespace xelcli {
namespace {

// Existing coordinates farther than this from the atlas's place are flagged.
constexpr double kFlagKilometres = 30.0;

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  return std::filesystem::equivalent(a, b, ec) && !ec;
}

// What the atlas said about one distinct place text.
struct Answer {
  std::optional<Place> place;
  GedcomReportRow row;
};

// Reads one place text through the tool's place reader and fills the row's
// reading, place and error columns.
Answer Read(const GedcomPlace& p, const std::string& form) {
  Answer a;
  GedcomReportRow& r = a.row;
  r.place = p.text;
  r.form = form;
  if (!p.readable) {
    r.error = "the text is not in the file's character set";
    return a;
  }
  // The library applies the form hint (xel_read_place_form): which parts
  // it leaves out, and an empty town part before a county.
  try {
    a.place = FindPlace(p.text, PlaceDetail::kAll, form);
  } catch (const NoAnswer& e) {
    r.error = e.what();
    return a;
  } catch (const UsageError& e) {  // not UTF-8, or longer than the reader takes
    r.error = e.what();
    return a;
  }
  const Place& x = *a.place;
  r.reading = x.reading;
  r.readAs = x.readAs;
  r.sureness = x.guess ? "guess" : x.countyAnswer ? "county" : "sure";
  if (x.countyAnswer && x.countyZones > 1) r.sureness += " (its places lie in " + std::to_string(x.countyZones) + " zones)";
  // What the form did: the parts of the reading that speak of it.
  for (std::size_t from = 0; from < x.readAs.size();) {
    std::size_t to = x.readAs.find("; ", from);
    if (to == std::string::npos) to = x.readAs.size();
    const std::string note = x.readAs.substr(from, to - from);
    if (note.find("the form") != std::string::npos) r.formNote += (r.formNote.empty() ? "" : "; ") + note;
    from = to + 2;
  }
  r.city = x.city;
  r.county = x.county;
  r.country = x.country;
  r.latitude = CoordinateText(Degrees(x.latitude), 'N', 'S');
  r.longitude = CoordinateText(Degrees(x.longitude), 'E', 'W');
  char iana[64] = {};
  r.zone = xel_iana_zone(x.fields[4], x.fields[3], x.fields[5], iana, sizeof iana) == 0 && iana[0] != '\0'
               ? std::string(iana)
               : ZoneLabel(ZoneName(x.fields[4]));
  for (const std::string& alt : x.alternatives) r.alternatives += (r.alternatives.empty() ? "" : "; ") + alt;
  return a;
}

// The existing-coordinates check of one PLAC with a MAP against the answer.
void Check(const GedcomPlace& p, Answer& a, std::set<std::string>& seen, double& farthest, bool& flagged,
           bool& unreadable) {
  GedcomReportRow& r = a.row;
  ++r.withMap;
  const std::string written = p.latitudeText + " " + p.longitudeText;
  if (seen.insert(written).second) r.existing += (r.existing.empty() ? "" : "; ") + written;
  const std::optional<double> lat = ParseCoordinate(p.latitudeText, 'N', 'S');
  const std::optional<double> lon = ParseCoordinate(p.longitudeText, 'E', 'W');
  if (!lat || !lon) {
    unreadable = true;
    return;
  }
  if (!a.place) return;
  double km = 0;
  xel_distance_km(*lat, *lon, Degrees(a.place->latitude), Degrees(a.place->longitude), &km);
  if (km > farthest) farthest = km;
  if (km > kFlagKilometres) flagged = true;
}

}  // namespace

int RunGedcom(const Options& o) {
  if (o.args.size() != 2) {
    throw UsageError("usage: xelatlas gedcom FILE [-o OUT] [--report CSV] [--overwrite] [--strict]");
  }
  const std::string& input = o.args[1];
  const bool overwrite = o.Flag("--overwrite");
  const bool strict = o.Flag("--strict");
  std::string output = o.Has("-o") ? o.values.at("-o") : std::string();
  if (output.empty() && overwrite) output = input;
  const bool toStdout = output == "-";
  // Nothing is replaced without --overwrite: neither the input nor another file.
  std::error_code ec;
  if (!output.empty() && !toStdout && !overwrite && std::filesystem::exists(output, ec)) {
    throw UsageError(SameFile(output, input) ? "the output is the input file " + input +
                                                   ": give --overwrite to change it in place"
                                             : output + " exists: give --overwrite to replace it");
  }
  const std::string reportPath = o.Has("--report") ? o.values.at("--report") : std::string();
  if (!reportPath.empty() && reportPath != "-" &&
      (SameFile(reportPath, input) || (!output.empty() && !toStdout && SameFile(reportPath, output)) ||
       reportPath == output)) {
    throw UsageError("the report would replace the GEDCOM file " + reportPath);
  }
  if (toStdout && reportPath == "-") throw UsageError("the GEDCOM file and the report cannot both go to standard output");

  const GedcomFile file = ReadGedcomFile(input);
  Load(o);
  const std::vector<GedcomPlace> places = FindPlaces(file);
  const bool noMapInFormat = file.BeforeMap();
  const bool addMaps = !(noMapInFormat && strict);

  // One reading per distinct text and form hint, in order of first use.
  std::map<std::pair<std::string, std::string>, std::size_t> known;
  std::vector<Answer> answers;
  std::vector<std::size_t> answerOf(places.size());
  std::vector<std::set<std::string>> seen;
  std::vector<double> farthest;
  std::vector<char> flagged, unreadable;
  std::size_t distinct = 0;
  for (const GedcomPlace& p : places) {
    const std::string& form = p.form.empty() ? file.placeForm : p.form;
    if (known.emplace(std::make_pair(p.text, form), distinct).second) ++distinct;
  }
  known.clear();
  // A progress bar on standard error while places are read, on a terminal only.
  ProgressBar progress(isatty(2) != 0, distinct, "places");
  std::map<std::size_t, std::string> insertions;
  long mapsAdded = 0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    const GedcomPlace& p = places[i];
    const std::string& form = p.form.empty() ? file.placeForm : p.form;
    auto [it, fresh] = known.emplace(std::make_pair(p.text, form), answers.size());
    if (fresh) {
      answers.push_back(Read(p, form));
      seen.emplace_back();
      farthest.push_back(-1);
      flagged.push_back(0);
      unreadable.push_back(0);
      progress.Draw(answers.size(), static_cast<long long>(answers.size()));
    }
    const std::size_t k = it->second;
    answerOf[i] = k;
    Answer& a = answers[k];
    ++a.row.occurrences;
    if (p.hasMap) {
      bool f = flagged[k] != 0, u = unreadable[k] != 0;
      Check(p, a, seen[k], farthest[k], f, u);
      flagged[k] = f;
      unreadable[k] = u;
    } else if (a.place && addMaps) {
      std::vector<std::string> lines =
          MapLines(p.level, Degrees(a.place->latitude), Degrees(a.place->longitude));
      const GedcomLine& anchor = file.lines[p.last];
      std::string bytes = EncodeLines(file, lines);
      if (anchor.next == anchor.end) {
        // The file ends without a line end: one goes before the new lines
        // and none after them, as the file had.
        const std::string eol = EncodeLines(file, {""});
        bytes = eol + bytes.substr(0, bytes.size() - eol.size());
      }
      insertions[anchor.next] += bytes;
      ++a.row.mapAdded;
      ++mapsAdded;
    }
  }
  progress.Finish();

  long found = 0, notFound = 0, flaggedCount = 0;
  std::vector<GedcomReportRow> rows;
  for (std::size_t k = 0; k < answers.size(); ++k) {
    GedcomReportRow& r = answers[k].row;
    (answers[k].place ? found : notFound) += 1;
    if (r.withMap > 0) {
      char km[32] = "";
      if (farthest[k] >= 0) std::snprintf(km, sizeof km, "%.1f", farthest[k]);
      r.distanceKm = km;
      if (flagged[k]) {
        r.check = "flagged: more than 30 km from the atlas's place";
        ++flaggedCount;
      } else if (unreadable[k]) {
        r.check = "unreadable: LATI/LONG are not GEDCOM coordinates";
      } else if (!answers[k].place) {
        r.check = "not checked: the place was not found";
      } else {
        r.check = "agrees (within 30 km)";
      }
    }
    // A 5.5 file has no MAP structure: the row says what was done about it.
    if (noMapInFormat && answers[k].place && r.occurrences > r.withMap) {
      const std::string note = strict ? "no MAP written: GEDCOM 5.5 has none (--strict)"
                                      : "MAP written, though GEDCOM 5.5 has none";
      r.check += (r.check.empty() ? "" : "; ") + note;
    }
    rows.push_back(r);
  }

  // The GEDCOM file, when asked for.
  if (toStdout) {
    const std::string bytes = GedcomBytes(file, insertions);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
  } else if (!output.empty()) {
    WriteGedcomFile(file, insertions, output, SameFile(output, input) || !std::filesystem::exists(output, ec) ? input : output);
  }
  // The report: to its file, else to standard output unless the GEDCOM file went there.
  if (!reportPath.empty() && reportPath != "-") {
    std::FILE* out = std::fopen(reportPath.c_str(), "wb");
    const std::string csv = ReportCsv(rows);
    if (out == nullptr || std::fwrite(csv.data(), 1, csv.size(), out) != csv.size() || std::fclose(out) != 0) {
      throw UsageError("cannot write the report " + reportPath);
    }
  } else if (!toStdout) {
    Json j;
    j["file"] = input;
    j["version"] = file.version;
    j["encoding"] = file.EncodingName();
    j["placeForm"] = file.placeForm;
    j["notes"] = file.notes;
    j["places"] = ReportJson(rows);
    Print(o.json, j, ReportCsv(rows));
  }

  for (const std::string& note : file.notes) std::cerr << "xelatlas: " << note << "\n";
  if (noMapInFormat) {
    std::cerr << "xelatlas: this is a GEDCOM " << file.version << " file, which has no MAP structure (it came with 5.5.1): "
              << (strict ? "no MAP written (--strict)" : "MAP written all the same, as most programs read it (--strict leaves it out)")
              << "\n";
  }
  if (output.empty()) std::cerr << "xelatlas: no GEDCOM file written (-o OUT writes one, --overwrite changes " << input << ")\n";
  std::fprintf(stderr, "xelatlas: %zu places (%zu PLAC lines), %ld found, %ld not found, %ld MAP added, %ld flagged\n",
               answers.size(), places.size(), found, notFound, mapsAdded, flaggedCount);
  if (answers.empty()) throw NoAnswer("the file has no places");
  return notFound == 0 ? 0 : 1;
}

}  // namespace xelcli
