#include "state/zezuv_state.h"

#include "cities/name_prefixes.h"
#include "near/near_index.h"
#include "state/side_table_data.h"
#include "timezones/time_stretches.h"
#include "world/world_index.h"

namespace xel {

namespace {

// The after-attach value of every member that is not a handle or an owned
// block; the handles and blocks are null once FreeZezuvData has run.
constexpr void SetAfterAttachValues(ZezuvState& s) {
  s.formatVersion = 0;
  s.revisionDate[0] = '\0';
  s.foldTable = nullptr;
  s.countryCount = 0;
  s.usCountryCount = 0;
  s.mexicoCountry = -1;
  s.alternateCount = 0;
  s.catalogueIndexSize = 0;
  s.currentCountry = -1;
  s.cityOffsetTableLength = 0;
  s.cityOffsetTableCountry = -1;
  s.countyTableSize = 0;
  s.timeIndexCount = 0;
  s.changeCount = 0;
  s.personalPath[0] = '\0';
  s.returnAbbreviations = 0;
  s.dupReturnFlag = 0;
  s.illinoisTreatment = 0;
  s.halfHourDst = 0;
  s.soundexSessions = nullptr;
  s.changesCount = 0;
}

// Holds the one state for the whole life of the process, whatever order the
// runtime runs constructors and destructors in, and whoever loads the
// library (a C++ program, a scripting host, a plug-in host that unloads it):
// - it is built at compile time (constinit), so it holds its after-attach
//   values before any code of the library or of the host runs, and the
//   load function needs no constructor to have run before it;
// - the union's destructor does nothing, so the runtime never destroys the
//   state's members, and the unload function and any call made during
//   process exit find it whole.
// Only FreeZezuvData releases what it holds; a library that is unloaded and
// loaded again starts from a fresh copy of the compile-time image.
union StateStorage {
  constexpr StateStorage() : state() { SetAfterAttachValues(state); }
  ~StateStorage() {}
  ZezuvState state;
};
constinit StateStorage g_storage;

}  // namespace

// Constant-initialized: valid before any constructor of any unit runs.
constinit ZezuvState* const g_zezuvState = &g_storage.state;

void FreeZezuvData() {
  ZezuvState& s = State();
  for (auto& f : s.files) f.reset();
  s.timeIndex.reset();
  s.timeIndexCount = 0;
  s.changeTimes.reset();
  s.changeValues.reset();
  s.changeRunEnds.reset();
  s.changeRunEndsCount = 0;
  s.timeStretches.reset();
  s.countyTable.reset();
  s.countyTableSize = 0;
  s.countyIndex.reset();
  s.countyNumberIndex.reset();
  s.countyIndexRangeCount = 0;
  s.countyIndexState = 0;
  s.cityOffsetTable.reset();
  s.cityOffsetTableLength = 0;
  s.cityOffsetTableCountry = -1;
  s.searchTops.reset();
  s.namePrefixes.reset();
  s.catalogueIndex.reset();
  s.catalogueIndexSize = 0;
  // Each record is owned by its array slot, so freeing the array frees them all.
  s.personalRecords.reset();
  s.personalPending.reset();
  s.personalPendingCount = 0;
  s.personalPendingRoom = 0;
  s.sideTables.reset();
  s.nearIndex.reset();
  s.worldIndex.reset();
  while (s.soundexSessions != nullptr) {
    SoundexSession* next = s.soundexSessions->next;
    delete s.soundexSessions;
    s.soundexSessions = next;
  }
}

// The handles make this safe at any time: whatever is still held is freed
// rather than leaked.
void ResetZezuvState() {
  FreeZezuvData();
  SetAfterAttachValues(State());
}

CountryEntry* PersonalEntry() {
  ZezuvState& s = State();
  if (s.personalRecords == nullptr || s.countryCount <= 0) return nullptr;
  CountryEntry& last = s.countries[s.countryCount - 1];
  return last.fileKind == kPersonalAtlas ? &last : nullptr;
}

}  // namespace xel
