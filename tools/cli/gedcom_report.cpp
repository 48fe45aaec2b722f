#include "cli/gedcom_report.h"

#include "cli/csv_field.h"

namespace xelcli {
namespace {

const char* const kColumns[] = {"place",     "form",        "read_as",  "form_note",    "reading", "sureness",
                                "city",      "county",      "country",  "latitude",     "longitude",
                                "zone",      "alternatives", "error",   "occurrences",  "with_map",
                                "existing_map", "distance_km", "check", "map_added"};

std::vector<std::string> Fields(const GedcomReportRow& r) {
  return {r.place,     r.form,      r.readAs, r.formNote, r.reading, r.sureness, r.city,  r.county,
          r.country,   r.latitude,  r.longitude, r.zone,  r.alternatives, r.error,
          std::to_string(r.occurrences), std::to_string(r.withMap), r.existing, r.distanceKm, r.check,
          std::to_string(r.mapAdded)};
}

}  // namespace

std::string ReportCsv(const std::vector<GedcomReportRow>& rows) {
  std::string out;
  for (const char* c : kColumns) out += (out.empty() ? "" : ",") + std::string(c);
  out += "\r\n";
  for (const GedcomReportRow& r : rows) {
    const std::vector<std::string> fields = Fields(r);
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i > 0) out.push_back(',');
      AppendCsvField(out, fields[i]);
    }
    out += "\r\n";
  }
  return out;
}

Json ReportJson(const std::vector<GedcomReportRow>& rows) {
  Json all = Json::array();
  for (const GedcomReportRow& r : rows) {
    const std::vector<std::string> fields = Fields(r);
    Json j;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      const std::string name = kColumns[i];
      if (name == "occurrences" || name == "with_map" || name == "map_added") {
        j[name] = std::stol(fields[i]);
      } else {
        j[name] = fields[i];
      }
    }
    all.push_back(j);
  }
  return all;
}

}  // namespace xelcli
