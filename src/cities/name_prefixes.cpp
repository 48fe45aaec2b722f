// The per-entry tables of collation prefixes of city names.
#include "cities/name_prefixes.h"

#include <new>

#include "catalogue/catalogue.h"
#include "cities/city_records.h"
#include "cities/collation.h"
#include "state/zezuv_state.h"

namespace xel {

namespace {

CodePage LoadedCodePage() { return State().foldTable == oemFoldTable ? CodePage::Oem : CodePage::Ansi; }

// Reads every city of entry (the selected one) through the offset list in
// its file, as a search's probe reads it, into made.
void MakePrefixes(const CountryEntry& entry, int readable, NamePrefixes* made) {
  made->usable = false;
  if (readable != entry.cityCount || entry.cityCount <= 0) return;
  made->prefixes.reset(new (std::nothrow) std::uint32_t[static_cast<std::size_t>(entry.cityCount)]);
  if (made->prefixes == nullptr) return;
  const CodePage page = LoadedCodePage();
  CityProbe fromFile;
  fromFile.OffsetsFromFile();
  for (int i = 0; i < entry.cityCount; ++i) {
    if (fromFile.Read(i) < 0) {
      made->prefixes.reset();
      return;
    }
    made->prefixes[i] = CollationPrefix(page, fromFile.name());
  }
  made->usable = true;
}

}  // namespace

const NamePrefixes* SelectedNamePrefixes(const CityProbe& probe) {
  ZezuvState& s = State();
  const CountryEntry* entry = SelectedCountry();
  if (entry == nullptr || !probe.direct() || !probe.offsetsFromFile()) return nullptr;
  if (s.namePrefixes == nullptr) {
    s.namePrefixes.reset(new (std::nothrow) std::unique_ptr<NamePrefixes>[kMaxCountries]);
    if (s.namePrefixes == nullptr) return nullptr;
  }
  std::unique_ptr<NamePrefixes>& slot = s.namePrefixes[s.currentCountry];
  if (slot != nullptr && slot->generation == s.loadGeneration && slot->cityTableOffset == entry->cityTableOffset &&
      slot->cityCount == entry->cityCount && slot->fileKind == entry->fileKind) {
    return slot->usable ? slot.get() : nullptr;
  }
  slot.reset(new (std::nothrow) NamePrefixes);
  if (slot == nullptr) return nullptr;
  slot->generation = s.loadGeneration;
  slot->cityTableOffset = entry->cityTableOffset;
  slot->cityCount = entry->cityCount;
  slot->fileKind = entry->fileKind;
  MakePrefixes(*entry, probe.readable(), slot.get());
  return slot->usable ? slot.get() : nullptr;
}

long NamePrefixBytes() {
  const ZezuvState& s = State();
  if (s.namePrefixes == nullptr) return 0;
  long bytes = static_cast<long>(sizeof(std::unique_ptr<NamePrefixes>)) * kMaxCountries;
  for (int i = 0; i < kMaxCountries; ++i) {
    const NamePrefixes* p = s.namePrefixes[i].get();
    if (p == nullptr) continue;
    bytes += static_cast<long>(sizeof(NamePrefixes));
    if (p->usable) bytes += static_cast<long>(sizeof(std::uint32_t)) * p->cityCount;
  }
  return bytes;
}

}  // namespace xel
