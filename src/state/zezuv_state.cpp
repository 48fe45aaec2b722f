#include "state/zezuv_state.h"

namespace xel {

namespace {
ZezuvState g_state;
}

ZezuvState& State() { return g_state; }

void FreeZezuvData() {
  ZezuvState& s = g_state;
  for (auto& f : s.files) f.reset();
  s.timeIndex.reset();
  s.timeIndexCount = 0;
  s.changeTimes.reset();
  s.changeValues.reset();
  s.changeRunEnds.reset();
  s.changeRunEndsCount = 0;
  s.countyTable.reset();
  s.countyTableSize = 0;
  s.countyIndex.reset();
  s.countyIndexRangeCount = 0;
  s.countyIndexState = 0;
  s.cityOffsetTable.reset();
  s.cityOffsetTableLength = 0;
  s.cityOffsetTableCountry = -1;
  s.catalogueIndex.reset();
  s.catalogueIndexSize = 0;
  // Each record is owned by its array slot, so freeing the array frees them all.
  s.personalRecords.reset();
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
  ZezuvState& s = g_state;
  s.formatVersion = 0;
  s.revisionDate[0] = '\0';
  s.foldTable = nullptr;
  s.countryCount = 0;
  s.usCountryCount = 0;
  s.mexicoCountry = -1;
  s.alternateCount = 0;
  s.currentCountry = -1;
  s.changeCount = 0;
  s.personalPath[0] = '\0';
  s.returnAbbreviations = 0;
  s.dupReturnFlag = 0;
  s.illinoisTreatment = 0;
  s.halfHourDst = 0;
  s.changesCount = 0;
}

CountryEntry* PersonalEntry() {
  ZezuvState& s = g_state;
  if (s.personalRecords == nullptr || s.countryCount <= 0) return nullptr;
  CountryEntry& last = s.countries[s.countryCount - 1];
  return last.fileKind == kPersonalAtlas ? &last : nullptr;
}

}  // namespace xel

namespace xel {
namespace {
// Any process that links the library starts from the after-attach values.
struct InitialState {
  InitialState() { ResetZezuvState(); }
} g_initial;
}  // namespace
}  // namespace xel
