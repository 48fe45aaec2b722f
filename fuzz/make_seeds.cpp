// Writes the seed corpora of the fuzz targets: writer-made data sets split
// the way the harness joins them, personal atlas files written by the
// library itself, and typical host texts.
// Usage: xelfuzz_make_seeds <folder>; makes <folder>/<target>/seed-N.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "writer/dataset.h"
#include "xelatlas.h"

namespace {

namespace fs = std::filesystem;

void Save(const std::string& folder, const std::string& target, int n, const std::string& bytes) {
  fs::create_directories(folder + "/" + target);
  xeltest::WriteFileBytes(folder + "/" + target + "/seed-" + std::to_string(n), bytes);
}

std::string Collect(const xeltest::TempDir& dir, const std::vector<std::string>& names) {
  std::vector<std::string> files;
  for (const auto& n : names) files.push_back(xeltest::ReadFileBytes(dir.file(n)));
  return xelfuzz::JoinFiles(files);
}

// Three places added through the library, so the file is what it writes.
void AddPlaces(const xeltest::TempDir& dir) {
  SetPathsA(dir.dir().c_str(), "");
  int a[5] = {1002, 143880, 322140, 50, 5400};
  int b[5] = {0, 163500, 272580, 51, 4500};
  int c[5] = {3014, -74400, -372060, 53, 12002};
  AddToPersonalA("Home", a);
  AddToPersonalA("Cottage by the lake with a name that is long enough to be cut", b);
  AddToPersonalA("Work", c);
  SetPathsA("", "");
}

xelw::DataSet WithHospitals() {
  xelw::DataSet set = xeltest::SmallUsAndWorld();
  xelw::Country us;
  us.name = "ignored";
  us.abbrev = "ILHOSP";
  us.source = xelw::Source::UsHospitals;
  us.counties = {{1, "Cook"}};
  xelw::City h;
  h.name = "Cook County Hospital";
  h.county = 1;
  h.latitude = 150600;
  h.longitude = 315000;
  h.timeTableCode = 50;
  h.zone = 5400;
  us.cities.push_back(h);
  set.countries.push_back(us);
  xelw::Country guam;
  guam.name = "ignored";
  guam.abbrev = "GUAMHO";
  guam.source = xelw::Source::InternationalHospitals;
  h.name = "Guam Memorial Hospital";
  h.county = 0;
  h.zone = -9000;
  h.timeTableCode = 51;
  guam.cities.push_back(h);
  set.countries.push_back(guam);
  return set;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  std::string error;

  // Current format: the small set, with a personal atlas, and without time tables.
  {
    xeltest::TempDir dir;
    if (!xelw::WriteCurrentDataSet(xeltest::SmallUsAndWorld(), dir.path(), &error)) return 1;
    const auto& names = xelfuzz::CurrentFileNames();
    Save(out, "current_loader", 0, Collect(dir, {names[0], names[1], names[2]}));
    AddPlaces(dir);
    Save(out, "current_loader", 1, Collect(dir, names));
    Save(out, "personal_loader", 0, std::string(1, '\0') + xeltest::ReadFileBytes(dir.file("xelpa.dat")));
    xelw::DataSet bare = xeltest::SmallUsAndWorld();
    bare.writeTimeTables = false;
    xeltest::TempDir dir2;
    if (!xelw::WriteCurrentDataSet(bare, dir2.path(), &error)) return 1;
    Save(out, "current_loader", 2, Collect(dir2, {names[0], names[1]}));
  }
  // Legacy format: the small set with a personal atlas, and with hospitals.
  {
    xeltest::TempDir dir;
    if (!xelw::WriteLegacyDataSet(xeltest::SmallUsAndWorld(), dir.path(), &error)) return 1;
    AddPlaces(dir);
    Save(out, "legacy_loader", 0, Collect(dir, xelfuzz::LegacyFileNames()));
    Save(out, "personal_loader", 1, std::string(1, '\1') + xeltest::ReadFileBytes(dir.file("PSLATL.BIN")));
    xeltest::TempDir dir2;
    if (xelw::WriteLegacyDataSet(WithHospitals(), dir2.path(), &error)) {
      Save(out, "legacy_loader", 1, Collect(dir2, xelfuzz::LegacyFileNames()));
    } else {
      std::fprintf(stderr, "hospital seed left out: %s\n", error.c_str());
    }
  }
  Save(out, "personal_loader", 2, std::string(1, '\0'));
  Save(out, "personal_loader", 3, std::string(1, '\1'));

  // Side tables: the small set's, with LF and with CRLF line ends, and
  // without othernames.dat.
  {
    int k = 0;
    for (const char* lineEnd : {"\n", "\r\n"}) Save(out, "side_tables", k++, xelfuzz::JoinFiles(xelfuzz::SmallSideTables(lineEnd)));
    std::vector<std::string> noOther = xelfuzz::SmallSideTables("\n");
    noOther[4].clear();  // othernames.dat, empty: left out
    Save(out, "side_tables", k++, xelfuzz::JoinFiles(noOther));
  }
  // C interface: flags byte, then texts split at the separator.
  {
    const std::vector<std::string> hostTexts = {
        std::string("Springfield, Sangamon, IL"), std::string("Montr\xC3\xA9" "al, Quebec, CDN") + xelfuzz::kSplit + "CDN",
        std::string("America/Chicago"), std::string("UTC-05:00"), std::string("ABT 1750") + xelfuzz::kSplit + "GB" + xelfuzz::kSplit + "GB-SCT",
        std::string("BET 1 JAN 1700 AND 5 MAR 1701") + xelfuzz::kSplit + "SE", std::string("Ottawa") + xelfuzz::kSplit + "CDN",
        std::string("Chi\x01" "cago, IL"), std::string("Paris, F")};
    int k = 0;
    for (const auto& t : hostTexts) {
      for (char flags : {'\x01', '\xf9', '\x06', '\x0b'}) Save(out, "c_interface", k++, std::string(1, flags) + t);
    }
  }
  // Host texts: flags byte, then the text.
  const std::vector<std::string> texts = {
      "Springfield, Sangamon, IL", "Springfield, IL", "Paris, F", "Montr\xE9" "al, Quebec, CDN", "Kansas City,, MO",
      "Ciudad de M\xE9xico, M\xE9xico, MX", "Home", "Eastern Standard", "Central", "Nice, FR",
      "Springfield, Clark, Illinois"};
  int n = 0;
  for (const auto& t : texts) {
    for (char flags : {'\0', '\x11', '\x12', '\x0c', '\xe1'}) Save(out, "text_entry", n++, std::string(1, flags) + t);
  }
  // The same texts as UTF-16 units, low byte first.
  for (const auto& t : texts) {
    std::string wide(1, '\0');
    for (unsigned char c : t) {
      wide.push_back(static_cast<char>(c));
      wide.push_back('\0');
    }
    Save(out, "text_entry", n++, wide);
  }
  return 0;
}
