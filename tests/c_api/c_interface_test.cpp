// The C interface answers as the 8-bit exports do, with UTF-8 texts, and
// refuses what it cannot take: malformed UTF-8, over-long input, and output
// buffers too small (which are never written past).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "support/fixtures.h"
#include "support/temp_dir.h"
#include "xelatlas_c.h"

namespace {

class CInterface : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(xeltest::WriteAndLoadCurrent(xeltest::SmallUsAndWorld(), data_), 20);
    ASSERT_EQ(xel_set_paths(data_.path().c_str(), personal_.path().c_str()), 20);
  }
  xeltest::TempDir data_, personal_;
};

TEST_F(CInterface, CatalogueInUtf8) {
  char name[XEL_TEXT_CAPACITY], abbreviation[XEL_TEXT_CAPACITY];
  char nameA[64], abbreviationA[64];
  for (int i = -1; i <= xel_country_count(); ++i) {
    EXPECT_EQ(xel_country_at(i, name, sizeof name, abbreviation, sizeof abbreviation),
              GetCountryAtIndexA(nameA, abbreviationA, i))
        << i;
  }
  EXPECT_EQ(xel_alternate_at(0, name, sizeof name, abbreviation, sizeof abbreviation), 4);
  EXPECT_STREQ(name, "United Mexican States");
  EXPECT_EQ(xel_alternate_at(xel_alternate_count(), name, sizeof name, nullptr, 0), -1);
  EXPECT_STREQ(name, "");

  EXPECT_EQ(xel_select_country_by_name("MX"), 4);
  EXPECT_EQ(xel_county_number("Nuevo Le\xC3\xB3n"), 19);
  EXPECT_EQ(xel_county_name(15, name, sizeof name), 1);
  EXPECT_STREQ(name, "M\xC3\xA9xico");
  EXPECT_EQ(xel_county_at(2, name, sizeof name), 19);
  EXPECT_EQ(xel_county_count(), GetCountyCount());

  char revision[9];
  EXPECT_EQ(xel_revision_date(revision, sizeof revision), 0);
  EXPECT_STREQ(revision, "20261216");
  EXPECT_EQ(xel_revision_date(revision, 8), XEL_BUFFER_TOO_SMALL);
  EXPECT_STREQ(revision, "");
}

TEST_F(CInterface, FindCitySoundexAndCities) {
  char city[XEL_TEXT_CAPACITY], county[XEL_TEXT_CAPACITY], country[XEL_TEXT_CAPACITY];
  int fields[6] = {};
  int r = xel_find_city("Ciudad de M\xC3\xA9xico, M\xC3\xA9xico, MEX", city, sizeof city, county, sizeof county,
                        country, sizeof country, fields);
  ASSERT_GE(r, 0);
  EXPECT_STREQ(city, "Ciudad de M\xC3\xA9xico");
  EXPECT_STREQ(county, "M\xC3\xA9xico");
  EXPECT_STREQ(country, "Mexico");
  EXPECT_EQ(fields[5], 4);
  int fieldsA[6];
  ASSERT_EQ(xel_city_fields(r, fieldsA), 0);
  EXPECT_EQ(std::memcmp(fields + 1, fieldsA + 1, 5 * sizeof(int)), 0);

  // Failures keep the export's results and the texts it leaves.
  EXPECT_EQ(xel_find_city("Gotham, IL", city, sizeof city, county, sizeof county, country, sizeof country, fields),
            -1);
  EXPECT_STREQ(city, "Gotham");
  EXPECT_EQ(xel_find_city("Ulm, Atlantis", city, sizeof city, nullptr, 0, nullptr, 0, fields), -2);

  ASSERT_EQ(xel_select_country_by_index(0), 1);
  int at = -1;
  EXPECT_EQ(xel_city_index("Urbana", &at), 5);
  EXPECT_EQ(xel_city_index_in_county("Springfield", 3, &at), 4);
  // dupFlag 1: the UTF-8 marker is appended whole.
  EXPECT_EQ(xel_city_at(3, " \xE2\x80\xA0", city, sizeof city), 1);
  EXPECT_STREQ(city, "Springfield \xE2\x80\xA0");
  EXPECT_EQ(xel_city_at(0, " \xE2\x80\xA0", city, sizeof city), 0);
  EXPECT_STREQ(city, "Champaign");
  EXPECT_EQ(xel_city_at(xel_city_count(), nullptr, city, sizeof city), -2);

  int id = xel_soundex_first("Springfeld | IL", city, sizeof city, county, sizeof county);
  ASSERT_GE(id, 1);
  EXPECT_STREQ(city, "Springfield");
  EXPECT_EQ(xel_soundex_next(id, city, sizeof city, county, sizeof county), 1);
  EXPECT_EQ(xel_soundex_close(id), 1);
  EXPECT_EQ(xel_soundex_next(id, city, sizeof city, county, sizeof county), -6);
  EXPECT_EQ(xel_soundex_next(70000, city, sizeof city, nullptr, 0), -6);
}

TEST_F(CInterface, RefusesBadAndOverlongText) {
  char city[XEL_TEXT_CAPACITY];
  int fields[6];
  struct {
    const char* text;
    int result;
  } cases[] = {
      {"Z\xFCrich, F", XEL_BAD_TEXT},          // Latin-1, not UTF-8
      {"Paris\xC0\xAF, F", XEL_BAD_TEXT},      // overlong form
      {"Paris\xED\xA0\x80, F", XEL_BAD_TEXT},  // surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xel_find_city(c.text, city, sizeof city, nullptr, 0, nullptr, 0, fields), c.result) << c.text;
    EXPECT_EQ(xel_select_country_by_name(c.text), c.result);
    EXPECT_EQ(xel_personal_add(c.text, fields), c.result);
    EXPECT_EQ(xel_zone_from_name(c.text), c.result);
  }
  // 255 characters reach FindCityA; 256 are refused rather than cut. A
  // two-byte character counts once.
  std::string text = ", F";
  text.insert(0, 252, 'x');
  EXPECT_EQ(xel_find_city(text.c_str(), city, sizeof city, nullptr, 0, nullptr, 0, fields), -1);
  std::string accented = text;
  accented.replace(0, 2, "\xC3\xA9");
  EXPECT_EQ(xel_find_city(accented.c_str(), city, sizeof city, nullptr, 0, nullptr, 0, fields), -1);
  text.insert(0, "x");
  EXPECT_EQ(xel_find_city(text.c_str(), city, sizeof city, nullptr, 0, nullptr, 0, fields), XEL_TEXT_TOO_LONG);
  EXPECT_EQ(xel_select_country_by_name(std::string(64, 'x').c_str()), XEL_TEXT_TOO_LONG);
  EXPECT_EQ(xel_soundex_first(std::string(104, 'x').c_str(), city, sizeof city, nullptr, 0), XEL_TEXT_TOO_LONG);
  EXPECT_EQ(xel_city_at(0, std::string(64, '*').c_str(), city, sizeof city), XEL_TEXT_TOO_LONG);
  // A refused path releases nothing: the loaded set stays.
  EXPECT_EQ(xel_set_paths(std::string(300, 'x').c_str(), ""), XEL_TEXT_TOO_LONG);
#ifdef _WIN32
  EXPECT_EQ(xel_set_paths("\xFF", ""), XEL_BAD_TEXT);  // on Linux any bytes name a folder
#endif
  EXPECT_EQ(xel_country_count(), 6);
}

TEST_F(CInterface, SmallBuffersAreNeverOverrun) {
  // "Ciudad de México" is 17 bytes of UTF-8: 18 hold it, 17 do not.
  char city[32], guard[32];
  int fields[6];
  std::memset(city, '#', sizeof city);
  EXPECT_EQ(xel_find_city("Ciudad de M\xC3\xA9xico, MEX", city, 17, nullptr, 0, nullptr, 0, fields),
            XEL_BUFFER_TOO_SMALL);
  EXPECT_STREQ(city, "");
  EXPECT_EQ(city[17], '#');
  EXPECT_GE(xel_find_city("Ciudad de M\xC3\xA9xico, MEX", city, 18, nullptr, 0, nullptr, 0, fields), 0);
  EXPECT_STREQ(city, "Ciudad de M\xC3\xA9xico");
  std::memset(guard, '#', sizeof guard);
  EXPECT_EQ(xel_country_at(4, guard, 6, nullptr, 0), XEL_BUFFER_TOO_SMALL);  // "Mexico" needs 7
  EXPECT_EQ(guard[6], '#');
  EXPECT_EQ(xel_zone_type_abbreviation(4500, 1, guard, 4), XEL_BUFFER_TOO_SMALL);
  EXPECT_EQ(xel_zone_type_abbreviation(4500, 1, guard, 5), 0);
  EXPECT_STREQ(guard, "EDT ");
  // A negative answer wins over a small buffer.
  EXPECT_EQ(xel_find_city("Gotham, IL", city, 2, nullptr, 0, nullptr, 0, fields), -1);
}

TEST_F(CInterface, PersonalAtlasAndTime) {
  const int fields[5] = {0, 100, 200, 50, 5400};
  EXPECT_EQ(xel_personal_add("Z\xC3\xBCrich \xE2\x80\x9C" "Alt\xE2\x80\x9D", fields), 1);
  char city[XEL_TEXT_CAPACITY];
  int found[6];
  ASSERT_GE(xel_find_city("Z\xC3\xBCrich \"Alt\"", city, sizeof city, nullptr, 0, nullptr, 0, found), 0);
  EXPECT_EQ(found[4], 5400);
  EXPECT_EQ(xel_personal_delete("z\xC3\xBCrich \"alt\""), 0);
  EXPECT_EQ(xel_personal_delete_at(0), -2);

  short zone = 0, clock = -1, marker = 7;
  char abbreviation[XEL_TEXT_CAPACITY];
  ASSERT_EQ(xel_time_change_lookup(1918, 7, 1, 12, 0, 5400, 50, &zone, &clock, &marker, abbreviation,
                                   sizeof abbreviation),
            0);
  EXPECT_EQ(clock, 1);
  EXPECT_EQ(zone, 5400);
  EXPECT_EQ(marker, 0);
  EXPECT_STREQ(abbreviation, "CDT ");
  ASSERT_EQ(xel_time_change_lookup(1850, 7, 1, 12, 0, 5400, 50, nullptr, &clock, nullptr, nullptr, 0), 0);
  EXPECT_EQ(clock, 4);
  EXPECT_EQ(xel_time_change_lookup(1918, 7, 1, 12, 0, 5400, 0, nullptr, nullptr, nullptr, abbreviation,
                                   sizeof abbreviation),
            -1);
  EXPECT_STREQ(abbreviation, "");

  char name[XEL_TEXT_CAPACITY];
  EXPECT_EQ(xel_zone_count(), 47);
  EXPECT_EQ(xel_zone_name_at(46, name, sizeof name), -12600);
  EXPECT_EQ(xel_zone_name(4500, name, sizeof name), 0);
  EXPECT_STREQ(name, "US Eastern (+5)");
  EXPECT_EQ(xel_zone_from_name("us eastern (+5)"), 4500);

  EXPECT_EQ(xel_build_changes_table(5400, 50, 1970, 0, 1), xel_make_changes_table(0, 1, 1970, 0, 1));
  int rows = xel_build_changes_table(4500, 50, 1970, 0, 0);
  ASSERT_EQ(rows, 4);
  int rowZone = 0, kind = 0;
  EXPECT_EQ(xel_change_at(3, &rowZone, &kind), ((1967 * 13 + 4) * 32 + 30) * 1500 + 120);  // 1967-04-30 02:00
  EXPECT_EQ(rowZone, 4500);
  EXPECT_EQ(kind, 10);
  EXPECT_EQ(xel_change_at(rows, nullptr, nullptr), -3);
}

TEST(CInterfacePaths, Utf8FolderNamesReachTheFileSystem) {
  xeltest::TempDir root;
  const std::string data = root.file("Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC");
  std::filesystem::create_directory(data);
  xeltest::TempDir scratch;
  ASSERT_NO_FATAL_FAILURE(xeltest::WriteCurrent(xeltest::SmallUsAndWorld(), scratch));
  for (const auto& entry : std::filesystem::directory_iterator(scratch.path())) {
    std::filesystem::copy(entry.path(), data + "/" + entry.path().filename().string());
  }
  EXPECT_EQ(xel_set_paths(data.c_str(), data.c_str()), 20);
  const int fields[5] = {0, 1, 2, 50, 5400};
  EXPECT_EQ(xel_personal_add("Home", fields), 1);
  EXPECT_TRUE(std::filesystem::exists(data + "/xelpa.dat"));
}

}  // namespace
