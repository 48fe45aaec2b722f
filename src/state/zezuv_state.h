// The library's one process-wide state and the records it holds. Every
// subsystem reads and fills these members; none keeps state of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/platform.h"

namespace xel {

struct SideTableData;  // state/side_table_data.h
struct NearIndex;      // near/near_index.h
struct TimeStretches;  // timezones/time_stretches.h
struct NamePrefixes;   // cities/name_prefixes.h
namespace world {
struct WorldIndex;  // world/world_index.h
}

// Where a catalogue entry's cities come from; kinds 0-3 also index files.
enum FileKind : std::uint8_t {
  kUsFile = 0,
  kInternationalFile = 1,
  kInternationalHospitals = 2,
  kUsHospitals = 3,
  kPersonalAtlas = 4,
};

// The record offsets of one catalogue entry's cities
// (ZezuvState::cityOffsetTableCountry names it). Selecting another entry
// only marks the table stale; the copy of that entry's list is made on the
// first read of the table (operator[], get()), so a selection whose cities
// are read from the file's map, or not at all, copies nothing. stale()
// lets a reader that can take the offsets from the map skip the copy.
class CityOffsetTable {
 public:
  // Takes table (null for none), not stale.
  void reset(std::int32_t* table = nullptr) {
    table_.reset(table);
    stale_ = false;
  }
  // The table, filled first when stale.
  std::int32_t* get() const {
    if (stale_) Fill();
    return table_.get();
  }
  std::int32_t& operator[](std::int32_t index) const { return get()[index]; }
  explicit operator bool() const { return table_ != nullptr; }
  bool operator==(std::nullptr_t) const { return table_ == nullptr; }
  // True when the next read copies the entry's list first.
  bool stale() const { return stale_; }
  // The table now stands for another entry (cityOffsetTableCountry).
  void MarkStale() { stale_ = table_ != nullptr; }

 private:
  // Copies cityOffsetTableCountry's list: at most cityOffsetTableLength
  // offsets; those a short read does not reach become 0, which the city
  // readers treat as unreadable (catalogue/countries.cpp).
  void Fill() const;

  std::unique_ptr<std::int32_t[]> table_{};
  mutable bool stale_ = false;
};

inline constexpr int kMaxCountries = 350;
inline constexpr int kMaxAlternates = 350;
inline constexpr int kChangesRows = 300;
inline constexpr int kNoZone = 30000;
inline constexpr int kZoneLinkBase = 12000;
inline constexpr int kCodeTableBase = 50;
inline constexpr int kCodeTableLast = kNoZone - 1;  // the values from kNoZone on are rules and markers
inline constexpr int kDirectoryBufferSize = 256;
inline constexpr int kCityNameSize = 64;   // every city-name buffer
inline constexpr int kCountryNameSize = 61;
inline constexpr int kAbbrevSize = 7;
inline constexpr int kLegacyFormat = 10;
inline constexpr int kCurrentFormat = 20;

struct CountryEntry {
  char name[kCountryNameSize];
  char abbrev[kAbbrevSize];
  std::uint8_t fileKind;
  std::int32_t cityTableOffset;
  std::int32_t cityCount;
  std::int32_t countySectionOffset;
  std::int32_t firstCounty;
  std::int32_t lastCounty;
};

struct AlternateEntry {
  char name[kCountryNameSize];
  char abbrev[kAbbrevSize];
  std::uint16_t countryIndex;
};

struct PersonalRecord {
  char name[61];
  std::int8_t dupFlag;
  std::int32_t county;
  std::int32_t timeTableCode;
  std::int32_t zone;
  std::int32_t latitude;
  std::int32_t longitude;
};

// A change of the personal atlas that memory holds and its file does not
// (its rewrite failed): the next write replays it onto the file's content.
struct PendingPersonalChange {
  bool added;  // false: deleted
  PersonalRecord record;
};

struct SoundexSession {
  std::int16_t id;
  char code[5];
  std::int32_t country;
  std::int32_t resumePosition;
  // Index of the next city to examine in the search's country; bounds the
  // scan to that country whatever the file holds after it.
  std::int32_t resumeIndex;
  SoundexSession* next;
};

struct ChangeEntry {
  std::int32_t time;  // PackedDateTime, local or universal
  std::int32_t zone;
  std::int32_t kind;
};

// One slot of the catalogue's name index: the hash of a folded name or
// abbreviation, the entry it selects and which catalogue field holds it
// (kNoCatalogueSource for an empty slot).
struct CatalogueSlot {
  std::uint32_t hash;
  std::int16_t country;
  std::uint16_t source;
};
inline constexpr std::uint16_t kNoCatalogueSource = 0xFFFF;

// One slot of the county-name index of a current set: the hash of a folded
// county name, the file offset of the first county of that name in its
// section, its number, and whether that county is the first of its number
// (recordOffset -1 for an empty slot).
struct CountySlot {
  std::uint32_t hash;
  std::int32_t recordOffset;
  std::int16_t number;
  std::uint8_t firstOfNumber;
};

// The slots of one catalogue entry in the county-name index, and the entry
// fields they were built from (an entry whose fields differ is walked).
struct CountyIndexRange {
  std::int32_t firstSlot;
  std::int32_t slotCount;  // a power of two, or 0: not indexed
  std::int32_t countySectionOffset;
  std::int32_t firstCounty;
  std::int32_t lastCounty;
  std::uint8_t fileKind;
  // The entry's slots in the county-number index: the file offset of the
  // first county walked with number numberBase + i, or -1 (numberSlotCount
  // 0: not indexed, lookups by number walk the section).
  std::int32_t numberFirstSlot;
  std::int32_t numberSlotCount;
  std::int32_t numberBase;
};

// The names the first probes of a binary search over one catalogue entry's
// cities meet: the top levels of the search, node i's children at 2i + 1
// and 2i + 2. Built on the first search of a current-format file entry
// after a load from the entry's offset list in the file, with the entry
// fields it records (an entry whose fields differ is searched without it).
inline constexpr int kSearchTopNodes = 31;
struct SearchTop {
  std::int32_t cityTableOffset;
  std::int32_t cityCount;
  std::int32_t readable;  // cities below this index can be read
  std::uint8_t fileKind;
  // Where node i's name starts in names; kSearchTopUnreadable when its city
  // could not be read (the search ends there), kSearchTopNone for a node no
  // search reaches.
  std::int16_t nameAt[kSearchTopNodes];
  // The record offset of node i's city in the entry's offset list: a held
  // offset table that gives another is not served by this SearchTop.
  std::int32_t offsetAt[kSearchTopNodes];
  std::int32_t namesSize;
  std::unique_ptr<char[]> names;
};
inline constexpr std::int16_t kSearchTopUnreadable = -1;
inline constexpr std::int16_t kSearchTopNone = -2;

// Every member starts zeroed ({}), so that the state can be built at compile
// time (state/zezuv_state.cpp); the after-attach values are set there.
struct ZezuvState {
  // Data set.
  platform::FileHandle files[4]{};
  std::int32_t formatVersion{};
  char revisionDate[12]{};
  const unsigned char* foldTable{};  // ansiFoldTable or oemFoldTable, or null

  // Catalogue.
  CountryEntry countries[kMaxCountries]{};
  std::int32_t countryCount{};
  std::int32_t usCountryCount{};
  std::int32_t mexicoCountry{};
  AlternateEntry alternates[kMaxAlternates]{};
  std::int32_t alternateCount{};
  // Index of the folded names and abbreviations (first match in catalogue
  // order per text), built on first use for the countryCount and
  // alternateCount it records; a catalogue of other counts, or freed data,
  // makes the next lookup rebuild it.
  std::unique_ptr<CatalogueSlot[]> catalogueIndex{};
  std::int32_t catalogueIndexSize{};  // slots, a power of two, or 0
  std::int32_t catalogueIndexCountries{};
  std::int32_t catalogueIndexAlternates{};

  // Selection.
  std::int32_t currentCountry{};
  CityOffsetTable cityOffsetTable{};
  std::int32_t cityOffsetTableLength{};  // entries allocated in cityOffsetTable
  // Entry whose offsets cityOffsetTable holds (filled on its first read,
  // see CityOffsetTable), or -1.
  std::int32_t cityOffsetTableCountry{};
  // kMaxCountries slots, allocated on the first search; a slot holds its
  // entry's SearchTop once built.
  std::unique_ptr<std::unique_ptr<SearchTop>[]> searchTops{};
  // kMaxCountries slots, allocated on the first search; a slot holds its
  // entry's collation prefixes of city names once made (of the load
  // generation they record).
  std::unique_ptr<std::unique_ptr<NamePrefixes>[]> namePrefixes{};

  // County data, time tables, personal atlas.
  std::unique_ptr<unsigned char[]> countyTable{};
  std::int32_t countyTableSize{};  // bytes held in countyTable
  // Index of the county names (and numbers) of a current set by entry, built
  // on the first lookup by name or number after a load; countyIndexState 0 not built, 1 built, -1
  // not possible (memory, or more counties than it indexes).
  std::unique_ptr<CountySlot[]> countyIndex{};
  std::unique_ptr<std::int32_t[]> countyNumberIndex{};  // built with countyIndex
  CountyIndexRange countyIndexRanges[kMaxCountries]{};
  std::int32_t countyIndexRangeCount{};
  std::int32_t countyIndexState{};
  std::unique_ptr<std::uint16_t[]> timeIndex{};
  std::int32_t timeIndexCount{};  // positions held in timeIndex; beyond it: no table
  std::unique_ptr<std::uint32_t[]> changeTimes{};
  std::unique_ptr<std::int16_t[]> changeValues{};
  std::int32_t changeCount{};
  // Built with the tables (IndexTimeTables): for each entry, the entry where
  // a lookup's scan from it stops at the latest (changeCount when it would
  // run off the end), with kUnsortedRun set when the times up to there are
  // out of order. Serves the lookup only while changeRunEndsCount equals
  // changeCount.
  std::unique_ptr<std::uint32_t[]> changeRunEnds{};
  std::int32_t changeRunEndsCount{};
  // The lookup's stretches of constant answer for the (zone, code) pairs
  // asked about, of the load generation, entry count and format they record
  // (timezones/time_stretches.h); dropped whenever the tables are indexed.
  std::unique_ptr<TimeStretches> timeStretches{};
  char personalPath[kDirectoryBufferSize]{};
  std::unique_ptr<std::unique_ptr<PersonalRecord>[]> personalRecords{};
  // Changes not yet in the file, oldest first; room for personalPendingRoom.
  std::unique_ptr<PendingPersonalChange[]> personalPending{};
  std::int32_t personalPendingCount{};
  std::int32_t personalPendingRoom{};

  // Counts the loads of the process (SetPathsA); what is derived from a
  // loaded set records the load it belongs to, since a later load may put
  // its blocks at the same addresses. ResetZezuvState leaves it as it is.
  std::uint64_t loadGeneration{};
  // The side tables of the loaded current-format set, or null.
  std::unique_ptr<SideTableData> sideTables{};
  // The nearest-places tree of the load it records, built on the first
  // query after it (near/near_index.h), or null.
  std::unique_ptr<NearIndex> nearIndex{};
  // The world search's index of the loaded set (its generation field names
  // the load), built on the first search after a load, or null.
  std::unique_ptr<world::WorldIndex> worldIndex{};

  // Settings, sessions and results.
  std::int32_t returnAbbreviations{};
  std::int32_t dupReturnFlag{};
  std::int32_t illinoisTreatment{};
  std::int32_t halfHourDst{};
  SoundexSession* soundexSessions{};  // owned list, freed by FreeZezuvData
  ChangeEntry changesTable[kChangesRows]{};
  std::int32_t changesCount{};
};

// The one state: built at compile time with its after-attach values and
// never destroyed by the runtime, so it outlives every call, the unload
// function's included. Defined in zezuv_state.cpp; the accessor is inline
// (a constant address, no call) so that the lookups' common paths keep
// their arguments in registers.
extern ZezuvState* const g_zezuvState;
inline ZezuvState& State() { return *g_zezuvState; }

// Gives every member its after-attach value; releases nothing.
void ResetZezuvState();
// Closes and frees everything a data set and a personal atlas hold; safe to repeat.
void FreeZezuvData();

// Personal-atlas entry of the catalogue, or null when none is loaded.
CountryEntry* PersonalEntry();

// True while the state reads a current-format data set.
inline bool IsCurrentFormat() { return State().formatVersion >= kCurrentFormat; }

}  // namespace xel
