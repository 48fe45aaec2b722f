// "xelworld.idx" as the builder's world step writes it, on a writer-made
// set: names in other scripts found through it, every place's population
// ranking, and a damaged file of any kind never read outside its bytes and
// never used.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "world/world_index_format.h"
#include "world_step.h"
#include "writer/dataset.h"
#include "xelatlas_c.h"

namespace {

using xeltest::MakeCity;
using xeltest::MakeCountry;

// Catalogue: 0 Canada, 1 India, 2 United Kingdom; India's record 0
// ("Bombay") is another name of record 1 ("Mumbai"). No ranks table: the
// populations come from the file alone.
class WorldIndexFile : public ::testing::Test {
 protected:
  void SetUp() override {
    set_.timeTables = xeltest::SmallTimeTables();
    set_.keepCityOrder = true;
    set_.countries.push_back(MakeCountry("Canada", "CAN", xelw::Source::International, {},
                                         {MakeCity("London", 0, 0, 154800, 292800, 51, 4500)}));
    set_.countries.push_back(MakeCountry("India", "IND", xelw::Source::International, {},
                                         {MakeCity("Bombay", 0, 0, 68400, -262800, 51, 4500),
                                          MakeCity("Mumbai", 0, 0, 68400, -262800, 51, 4500)}));
    set_.countries.push_back(MakeCountry("United Kingdom", "GBR", xelw::Source::International, {},
                                         {MakeCity("Bombay", 0, 0, 190800, 3600, 51, 4500),
                                          MakeCity("London", 0, 0, 185400, 0, 51, 4500)}));
    std::string error;
    ASSERT_TRUE(xelw::WriteCurrentDataSet(set_, dir_.path(), &error)) << error;
    xelw::OtherNames india;
    india.country = 1;
    india.pairs = {{0u, 1u}};
    ASSERT_TRUE(xelw::WriteOtherNames({india}, set_.internationalRevision, dir_.path(), &error)) << error;
    ASSERT_GE(xel_set_paths((dir_.path() + "/").c_str(), ""), 0);
    char revision[32];
    ASSERT_EQ(xel_revision_date(revision, sizeof revision), 0);

    population_ = {{383822}, {12691836, 12691836}, {500, 8961989}};
    mainName_ = {{1}, {0, 1}, {1, 1}};
    mainIndex_ = {{0}, {1, 1}, {0, 1}};
    xelb::WorldStepInput in{&set_, &population_, &mainName_, &mainIndex_, nullptr, revision};
    in.worldOnlyNames = [](int entry, int city) -> std::vector<std::string> {
      if (entry == 1 && city == 1) return {"\xE0\xA4\xAE\xE0\xA5\x81\xE0\xA4\x82\xE0\xA4\xAC\xE0\xA4\x88"};  // मुंबई
      if (entry == 2 && city == 1) return {"\xD0\x9B\xD0\xBE\xD0\xBD\xD0\xB4\xD0\xBE\xD0\xBD"};  // Лондон
      return {};
    };
    xelb::WorldStepCounts counts;
    ASSERT_TRUE(xelb::WriteWorldIndex(in, dir_.path(), &counts, &error)) << error;
    EXPECT_EQ(counts.places, 4);
    EXPECT_EQ(counts.otherScript, 2);
    std::ifstream f(dir_.path() + "/xelworld.idx", std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    ASSERT_EQ(static_cast<long long>(bytes_.size()), counts.bytes);
  }

  void Load(const std::string& bytes) {
    std::ofstream(dir_.path() + "/xelworld.idx", std::ios::binary | std::ios::trunc) << bytes;
    ASSERT_GE(xel_set_paths((dir_.path() + "/").c_str(), ""), 0);
  }

  static int FromFile() {
    XelWorldIndexInfo info{};
    info.size = sizeof info;
    return xel_world_index_info(&info) == 0 ? info.fromFile : -1;
  }

  // "city (abbreviation) as matched name" of the first matches.
  static std::vector<std::string> Run(int (*search)(const char*, const char*, XelWorldMatch*, int),
                                      const char* text) {
    XelWorldMatch out[4];
    for (auto& m : out) m.size = sizeof m;
    const int n = search(text, nullptr, out, 4);
    std::vector<std::string> shown;
    for (int i = 0; i < n && i < 4; ++i) {
      shown.push_back(std::string(out[i].place.city) + " (" + out[i].place.countryAbbreviation + ") as " +
                      out[i].matchedName);
    }
    return shown;
  }

  // The fixture file's bytes as numbers, and one of them changed.
  std::uint32_t Get32(std::size_t at) const {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at + i])) << (8 * i);
    return v;
  }
  static std::string Put32(std::string b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.at(at + i) = static_cast<char>((v >> (8 * i)) & 0xFF);
    return b;
  }
  static std::string Flip(std::string b, std::size_t at) {
    b[at] = static_cast<char>(b[at] ^ 0x01);
    return b;
  }
  // Where the sections of the fixture's file begin, from its own counts.
  struct Sections {
    std::size_t keys, entries, classes, top, reversed, forwardSteps, backwardSteps, pool;
  };
  Sections Layout() const {
    namespace fmt = xel::world_index_format;
    const std::size_t places = Get32(fmt::kCountsAt), entryCount = Get32(fmt::kCountsAt + 4);
    Sections at{};
    at.keys = Get32(fmt::kCountsAt + 8);
    at.entries = fmt::kHeaderSize + places * fmt::kPlaceSize;
    at.classes = at.entries + entryCount * fmt::kEntrySize;
    at.top = at.classes + entryCount;
    at.reversed = at.top + Get32(fmt::kCountsAt + 20) * fmt::kOrderSize;
    at.forwardSteps = at.reversed + at.keys * fmt::kOrderSize;
    at.backwardSteps = at.forwardSteps + at.keys * fmt::kStepSize;
    at.pool = at.backwardSteps + at.keys * fmt::kStepSize;
    return at;
  }

  // The population the reading of a text gives its place (-1 unknown).
  static long long PopulationOf(const char* text) {
    XelPlaceReading r{};
    r.size = sizeof r;
    if (xel_read_place(text, &r) != 0) return -2;
    return r.place.population;
  }

  xelw::DataSet set_;
  std::vector<std::vector<long long>> population_;
  std::vector<std::vector<char>> mainName_;
  std::vector<std::vector<int>> mainIndex_;
  std::string bytes_;
  xeltest::TempDir dir_;
};

using V = std::vector<std::string>;

TEST_F(WorldIndexFile, AnswersFromTheFileWithOtherScriptsAndPopulations) {
  Load(bytes_);
  ASSERT_EQ(FromFile(), 1);
  struct Case {
    int (*search)(const char*, const char*, XelWorldMatch*, int);
    const char* text;
    V expected;
  } cases[] = {
      // The populations of the file rank the Londons without a ranks table.
      {xel_world_find, "London", {"London (GBR) as London", "London (CAN) as London"}},
      {xel_world_find, "\xD0\x9B\xD0\xBE\xD0\xBD\xD0\xB4\xD0\xBE\xD0\xBD", {"London (GBR) as \xD0\x9B\xD0\xBE\xD0\xBD\xD0\xB4\xD0\xBE\xD0\xBD"}},
      {xel_world_find, "\xD0\xBB\xD0\xBE\xD0\xBD\xD0\xB4\xD0\xBE\xD0\xBD", {"London (GBR) as \xD0\x9B\xD0\xBE\xD0\xBD\xD0\xB4\xD0\xBE\xD0\xBD"}},  // лондон
      {xel_world_complete, "\xD0\x9B\xD0\xBE\xD0\xBD", {"London (GBR) as \xD0\x9B\xD0\xBE\xD0\xBD\xD0\xB4\xD0\xBE\xD0\xBD"}},
      {xel_world_find, "Bombay", {"Mumbai (IND) as Bombay", "Bombay (GBR) as Bombay"}},
      {xel_world_find, "\xE0\xA4\xAE\xE0\xA5\x81\xE0\xA4\x82\xE0\xA4\xAC\xE0\xA4\x88", {"Mumbai (IND) as \xE0\xA4\xAE\xE0\xA5\x81\xE0\xA4\x82\xE0\xA4\xAC\xE0\xA4\x88"}},
      {xel_world_suggest, "\xD0\x9B\xD0\xBE\xD0\xBD\xD0\xB4\xD0\xBE", {"London (GBR) as \xD0\x9B\xD0\xBE\xD0\xBD\xD0\xB4\xD0\xBE\xD0\xBD"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.search, c.text), c.expected) << c.text;
  // The reading of a bare name in another script says which name found it.
  XelPlaceReading r{};
  r.size = sizeof r;
  ASSERT_EQ(xel_read_place("\xD0\x9B\xD0\xBE\xD0\xBD\xD0\xB4\xD0\xBE\xD0\xBD", &r), 0);
  EXPECT_STREQ(r.place.countryAbbreviation, "GBR");
  EXPECT_NE(std::string(r.message).find("found as"), std::string::npos) << r.message;
}

// Each kind of damage: the file is passed over and the index built from
// the records answers (no other-script names then).
TEST_F(WorldIndexFile, ADamagedOrForeignFileIsPassedOver) {
  namespace fmt = xel::world_index_format;
  const Sections at = Layout();
  const std::size_t kCounts = fmt::kCountsAt, kPlaces = fmt::kHeaderSize;
  const std::size_t entries = at.entries, classes = at.classes, topAt = at.top, reversed = at.reversed;
  const std::size_t forwardSteps = at.forwardSteps, backwardSteps = at.backwardSteps, pool = at.pool, keys = at.keys;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"header cut", bytes_.substr(0, 30)},
      {"last byte missing", bytes_.substr(0, bytes_.size() - 1)},
      {"a byte more", bytes_ + "x"},
      {"magic", "YELWLD2" + bytes_.substr(7)},
      {"revision of another set", bytes_.substr(0, 8) + "19990101" + bytes_.substr(16)},
      {"place count too large", Put32(bytes_, kCounts, 0xFFFFFFFFu)},
      {"key pool too large", Put32(bytes_, kCounts + 12, 0x7FFFFFFFu)},
      {"top list longer than the entries", Put32(bytes_, kCounts + 20, 1000)},
      {"keys of a length that are not there", Put32(bytes_, fmt::kLengthsAt + 4 * 6, Get32(fmt::kLengthsAt + 4 * 6) + 1)},
      {"catalogue index beyond the catalogue", Put32(bytes_, kPlaces, 77)},
      {"main record beyond its entry", Put32(bytes_, kPlaces + 4, 9)},
      {"key offset beyond the pool", Put32(bytes_, entries, 0xFFFFFF)},
      {"key offset inside a key", Put32(bytes_, entries, Get32(entries) + 1)},
      {"place beyond the places", Put32(bytes_, entries + 4, 1000)},
      {"kind 3", Put32(bytes_, entries + 4, 3u << 30)},
      {"record beyond its entry", Put32(bytes_, entries + 8, 400)},
      {"population class of another size", Flip(bytes_, classes)},
      {"top entry beyond the entries", Put32(bytes_, topAt, 1000)},
      {"backward order outside its length", Put32(bytes_, reversed, 0xFFFF)},
      {"shared bytes of a forward step", Flip(bytes_, forwardSteps + 2 * (keys - 1))},
      {"first other byte of a backward step", Flip(bytes_, backwardSteps + 1)},
      {"a key's length byte", Flip(bytes_, pool)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.bytes);
    EXPECT_EQ(FromFile(), 0);
    EXPECT_EQ(Run(xel_world_find, "Bombay"), (V{"Mumbai (IND) as Bombay", "Bombay (GBR) as Bombay"}));
    EXPECT_EQ(Run(xel_world_find, "\xD0\x9B\xD0\xBE\xD0\xBD\xD0\xB4\xD0\xBE\xD0\xBD"), V{});
  }
}

// The population of a place is read from the file's place table, which is
// checked on that first read; the search sections are checked on the first
// search. A damaged place table gives no populations; damage elsewhere
// passes the file over for the searches only. Either way a place's
// population is the same before and after the first search.
TEST_F(WorldIndexFile, PopulationsNeedOnlyASoundPlaceTable) {
  namespace fmt = xel::world_index_format;
  const Sections at = Layout();
  constexpr long long kMumbai = 12691836;
  struct Case {
    const char* what;
    std::string bytes;
    long long population;  // of "Mumbai, IND"
    int fromFile;
  } cases[] = {
      {"sound", bytes_, kMumbai, 1},
      {"a byte more", bytes_ + "x", -1, 0},
      {"revision of another set", bytes_.substr(0, 8) + "19990101" + bytes_.substr(16), -1, 0},
      {"main record beyond its entry", Put32(bytes_, fmt::kHeaderSize + 4, 9), -1, 0},
      {"places out of order", Put32(bytes_, fmt::kHeaderSize + 3 * fmt::kPlaceSize + 4, 0), -1, 0},
      {"keys of a length that are not there",
       Put32(bytes_, fmt::kLengthsAt + 4 * 6, Get32(fmt::kLengthsAt + 4 * 6) + 1), kMumbai, 0},
      {"shared bytes of a forward step", Flip(bytes_, at.forwardSteps + 2 * (at.keys - 1)), kMumbai, 0},
      {"record beyond its entry", Put32(bytes_, at.entries + 8, 400), kMumbai, 0},
      {"population class of another size", Flip(bytes_, at.classes), kMumbai, 0},
      {"top entry beyond the entries", Put32(bytes_, at.top, 1000), kMumbai, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.bytes);
    EXPECT_EQ(PopulationOf("Mumbai, IND"), c.population);
    EXPECT_EQ(Run(xel_world_find, "Bombay"), (V{"Mumbai (IND) as Bombay", "Bombay (GBR) as Bombay"}));
    EXPECT_EQ(FromFile(), c.fromFile);
    EXPECT_EQ(PopulationOf("Mumbai, IND"), c.population);
  }
}

// Every byte of the file overwritten in turn: whatever is accepted is read
// within the file's bytes (the sanitizer build checks), and every search
// answers.
TEST_F(WorldIndexFile, AnyByteChangedIsReadSafely) {
  for (std::size_t at = 0; at < bytes_.size(); ++at) {
    for (const char value : {'\xFF', '\x00', '\x01'}) {
      std::string damaged = bytes_;
      damaged[at] = value;
      Load(damaged);
      for (auto search : {xel_world_find, xel_world_complete, xel_world_suggest}) {
        XelWorldMatch out[4];
        for (auto& m : out) m.size = sizeof m;
        EXPECT_GE(search("Lon", nullptr, out, 4), 0) << "byte " << at;
      }
      XelPlaceReading r{};
      r.size = sizeof r;
      xel_read_place("Bombay", &r);
    }
  }
}

}  // namespace
