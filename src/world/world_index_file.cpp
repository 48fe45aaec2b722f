// The bytes of a world index (world_index_format.h) where they lie: a map
// of "xelworld.idx" or bytes built in memory. Open checks every section
// against the file's own sizes and against the loaded set once (OpenPlaces
// the header and the place table alone, CheckSearch the rest later); the
// accessors still check each read against the section it belongs to, so a
// read never leaves the bytes whatever they hold.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "state/zezuv_state.h"
#include "text/utf8_strings.h"
#include "world/world_index.h"

namespace xel::world {
namespace {

namespace fmt = world_index_format;

}  // namespace

IndexPlace WorldIndex::Place(std::size_t place) const {
  if (place >= placeCount_) return {};
  const std::size_t at = placesAt_ + place * fmt::kPlaceSize;
  return IndexPlace{static_cast<int>(U32(at) & 0xFFFF), static_cast<int>(U32(at + 4)), U32(at + 8)};
}

IndexEntry WorldIndex::Entry(std::size_t entry) const {
  if (entry >= entryCount_) return {};
  const std::size_t at = entriesAt_ + entry * fmt::kEntrySize;
  const std::uint32_t field = U32(at + 4);
  return IndexEntry{U32(at), field & fmt::kPlaceMask, field >> fmt::kKindShift, U32(at + 8)};
}

std::uint32_t WorldIndex::EntryPlace(std::size_t entry) const {
  if (entry >= entryCount_) return 0;
  return U32(entriesAt_ + entry * fmt::kEntrySize + 4) & fmt::kPlaceMask;
}

std::uint8_t WorldIndex::EntryClass(std::size_t entry) const {
  return entry < entryCount_ ? data_[classesAt_ + entry] : 0;
}

std::uint32_t WorldIndex::TopEntry(std::size_t i) const {
  return i < topCount_ ? U32(topAt_ + i * fmt::kOrderSize) : 0;
}

std::string_view WorldIndex::Key(std::size_t entry) const {
  if (entry >= entryCount_) return {};
  const std::size_t at = U32(entriesAt_ + entry * fmt::kEntrySize);
  if (at >= keyBytes_) return {};
  const std::size_t n = data_[keysAt_ + at];
  if (keyBytes_ - at - 1 < n) return {};
  return std::string_view(reinterpret_cast<const char*>(data_ + keysAt_ + at + 1), n);
}

std::string_view WorldIndex::OtherScriptName(std::size_t entry) const {
  const IndexEntry e = Entry(entry);
  if (e.kind != fmt::kOtherScript) return {};
  if (e.reference == fmt::kNameIsKey) return Key(entry);
  if (e.reference >= nameBytes_) return {};
  const std::size_t n = data_[namesAt_ + e.reference];
  if (nameBytes_ - e.reference - 1 < n) return {};
  return std::string_view(reinterpret_cast<const char*>(data_ + namesAt_ + e.reference + 1), n);
}

long long WorldIndex::FindPlace(int country, int mainCity) const {
  if (country < 0 || static_cast<std::size_t>(country) + 1 >= countryFirst_.size()) return -1;
  std::size_t lo = countryFirst_[country], hi = countryFirst_[country + 1];
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const IndexPlace p = Place(mid);
    if (p.country < country || (p.country == country && p.mainCity < mainCity)) lo = mid + 1;
    else hi = mid;
  }
  if (lo < placeCount_) {
    const IndexPlace p = Place(lo);
    if (p.country == country && p.mainCity == mainCity) return static_cast<long long>(lo);
  }
  return -1;
}

std::uint64_t KeyPrefix8(std::string_view key) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < 8; ++i) v = v << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return v;
}

bool WorldIndex::Open(const unsigned char* bytes, std::size_t size, std::string owned) {
  owned_ = std::move(owned);
  data_ = owned_.empty() ? bytes : reinterpret_cast<const unsigned char*>(owned_.data());
  size_ = owned_.empty() ? size : owned_.size();
  if (data_ != nullptr && CheckLayout() && CheckPlaces() && CheckSearchParts()) return true;
  Forget();
  return false;
}

bool WorldIndex::OpenPlaces(const unsigned char* bytes, std::size_t size) {
  owned_.clear();
  data_ = bytes;
  size_ = size;
  if (data_ != nullptr && CheckLayout() && CheckPlaces()) return true;
  Forget();
  return false;
}

bool WorldIndex::CheckSearch() {
  if (data_ == nullptr) return false;  // the layout or the places failed their check
  if (CheckSearchParts()) return true;
  ForgetSearchParts();
  return false;
}

void WorldIndex::ForgetSearchParts() {
  entryCount_ = keyCount_ = keyBytes_ = nameBytes_ = topCount_ = 0;
  std::fill(std::begin(lengthFirst_), std::end(lengthFirst_), 0u);
  std::fill(std::begin(lengthOffset_), std::end(lengthOffset_), 0u);
  for (int o = 0; o < 2; ++o) {
    stepMin64_[o].clear();
    stepMin4096_[o].clear();
  }
  samples_.clear();
}

void WorldIndex::Forget() {
  ForgetSearchParts();
  data_ = nullptr;
  size_ = 0;
  owned_.clear();
  placeCount_ = 0;
  countryFirst_.clear();
}

bool WorldIndex::CheckLayout() {
  const ZezuvState& s = State();
  if (size_ < fmt::kHeaderSize || size_ > fmt::kMaxFileBytes) return false;
  // Header: magic, the set's revision, the counts; the sections must fill
  // the bytes exactly.
  if (std::memcmp(data_, fmt::kMagic, fmt::kMagicSize) != 0) return false;
  char revision[fmt::kRevisionSize + 1] = {};
  std::memcpy(revision, data_ + fmt::kMagicSize, fmt::kRevisionSize);
  if (std::strncmp(revision, s.revisionDate, fmt::kRevisionSize) != 0) return false;
  const std::uint64_t places = U32(fmt::kCountsAt), entries = U32(fmt::kCountsAt + 4);
  const std::uint64_t keys = U32(fmt::kCountsAt + 8), keyBytes = U32(fmt::kCountsAt + 12);
  const std::uint64_t nameBytes = U32(fmt::kCountsAt + 16), top = U32(fmt::kCountsAt + 20);
  if (places > fmt::kMaxPlaces || entries > fmt::kMaxPlaces || top > fmt::kTopEntries || top > entries) return false;
  const std::uint64_t placesAt = fmt::kHeaderSize;
  const std::uint64_t entriesAt = placesAt + places * fmt::kPlaceSize;
  const std::uint64_t classesAt = entriesAt + entries * fmt::kEntrySize;
  const std::uint64_t topAt = classesAt + entries;
  const std::uint64_t reversedAt = topAt + top * fmt::kOrderSize;
  const std::uint64_t forwardStepsAt = reversedAt + keys * fmt::kOrderSize;
  const std::uint64_t backwardStepsAt = forwardStepsAt + keys * fmt::kStepSize;
  const std::uint64_t keysAt = backwardStepsAt + keys * fmt::kStepSize;
  const std::uint64_t namesAt = keysAt + keyBytes;
  if (namesAt + nameBytes != size_) return false;
  placeCount_ = static_cast<std::size_t>(places);
  entryCount_ = static_cast<std::size_t>(entries);
  keyCount_ = static_cast<std::size_t>(keys);
  keyBytes_ = static_cast<std::size_t>(keyBytes);
  nameBytes_ = static_cast<std::size_t>(nameBytes);
  topCount_ = static_cast<std::size_t>(top);
  placesAt_ = static_cast<std::size_t>(placesAt);
  entriesAt_ = static_cast<std::size_t>(entriesAt);
  classesAt_ = static_cast<std::size_t>(classesAt);
  topAt_ = static_cast<std::size_t>(topAt);
  reversedAt_ = static_cast<std::size_t>(reversedAt);
  forwardStepsAt_ = static_cast<std::size_t>(forwardStepsAt);
  backwardStepsAt_ = static_cast<std::size_t>(backwardStepsAt);
  keysAt_ = static_cast<std::size_t>(keysAt);
  namesAt_ = static_cast<std::size_t>(namesAt);
  return true;
}

bool WorldIndex::CheckSearchParts() {
  const ZezuvState& s = State();
  const std::uint64_t keys = keyCount_, keyBytes = keyBytes_;

  // Lengths: no empty key; the counts add up to the keys and their strides
  // to the pool.
  std::uint64_t first = 0, offset = 0;
  for (std::size_t l = 0; l < fmt::kLengthCount; ++l) {
    const std::uint64_t n = U32(fmt::kLengthsAt + 4 * l);
    if (l == 0 && n != 0) return false;
    lengthFirst_[l] = static_cast<std::uint32_t>(first);
    lengthOffset_[l] = static_cast<std::uint32_t>(offset);
    first += n;
    offset += n * (l + 1);
    if (first > keys || offset > keyBytes) return false;
  }
  if (first != keys || offset != keyBytes) return false;
  lengthFirst_[fmt::kLengthCount] = static_cast<std::uint32_t>(first);
  lengthOffset_[fmt::kLengthCount] = static_cast<std::uint32_t>(offset);

  // Key pool: each key's length byte is its length; within a length the
  // keys rise strictly, bytewise and (through `reversed`) read from the
  // end; each order's steps are the bytes each key shares with the one
  // before and its first other byte.
  auto stepFits = [](const unsigned char* step, const unsigned char* before, const unsigned char* key,
                     std::size_t length, bool backwards) {
    auto at = [&](const unsigned char* k, std::size_t i) { return backwards ? k[length - 1 - i] : k[i]; };
    std::size_t shared = 0;
    if (before != nullptr) {
      while (shared < length && at(before, shared) == at(key, shared)) ++shared;
      if (shared == length || at(before, shared) > at(key, shared)) return false;  // not rising
    }
    return step[0] == shared && step[1] == at(key, shared);
  };
  for (std::size_t l = 1; l < fmt::kLengthCount; ++l) {
    const std::size_t n = KeysOfLength(l);
    const unsigned char* forward = Steps(0, l);
    const unsigned char* backward = Steps(1, l);
    for (std::size_t k = 0; k < n; ++k) {
      const unsigned char* key = KeyOfLength(l, k);
      if (key[-1] != l || !stepFits(forward + 2 * k, k > 0 ? KeyOfLength(l, k - 1) : nullptr, key, l, false)) {
        return false;
      }
      const unsigned char* reversedKey = ReversedKeyOfLength(l, k);
      if (reversedKey == nullptr ||
          !stepFits(backward + 2 * k, k > 0 ? ReversedKeyOfLength(l, k - 1) : nullptr, reversedKey, l, true)) {
        return false;
      }
    }
  }
  for (int o = 0; o < 2; ++o) {
    const unsigned char* steps = data_ + (o == 0 ? forwardStepsAt_ : backwardStepsAt_);
    stepMin64_[o].assign(keyCount_ / 64 + 1, 255);
    stepMin4096_[o].assign(keyCount_ / 4096 + 1, 255);
    for (std::size_t p = 0; p < keyCount_; ++p) {
      stepMin64_[o][p / 64] = std::min(stepMin64_[o][p / 64], steps[2 * p]);
      stepMin4096_[o][p / 4096] = std::min(stepMin4096_[o][p / 4096], steps[2 * p]);
    }
  }

  // Entries: a key of the pool, in bytewise order, then by population; a
  // place; a kind; a record of the place's entry or a valid UTF-8 name in the
  // name pool; the population class of its place.
  std::string_view previous;
  long long previousPeople = 0;
  for (std::size_t e = 0; e < entryCount_; ++e) {
    const IndexEntry entry = Entry(e);
    const std::size_t band = static_cast<std::size_t>(
        std::upper_bound(lengthOffset_ + 1, lengthOffset_ + fmt::kLengthCount + 1, entry.keyOffset) - lengthOffset_ -
        1);
    if (entry.keyOffset >= keyBytes_ || band == 0 || band >= fmt::kLengthCount ||
        (entry.keyOffset - lengthOffset_[band]) % (band + 1) != 0) {
      return false;
    }
    const std::string_view key = Key(e);
    if (key.size() != band || key < previous) return false;
    if (entry.place >= placeCount_ || entry.kind > fmt::kOtherScript) return false;
    const IndexPlace place = Place(entry.place);
    if (e > 0 && key == previous && place.population > previousPeople) return false;
    previous = key;
    previousPeople = place.population;
    if (entry.kind == fmt::kOtherScript) {
      const std::string_view name = OtherScriptName(e);  // its key, or a name of the pool
      if (name.empty() || !answers::IsUtf8(name)) return false;
    } else if (entry.reference >= static_cast<std::uint32_t>(s.countries[place.country].cityCount)) {
      return false;
    }
    if (EntryClass(e) != PopulationClass(place.population)) return false;
  }
  samples_.resize(entryCount_ / kSampleStride + (entryCount_ % kSampleStride != 0 ? 1 : 0));
  for (std::size_t j = 0; j < samples_.size(); ++j) samples_[j] = KeyPrefix8(Key(j * kSampleStride));
  // Top: entries, most populous first.
  for (std::size_t i = 0; i < topCount_; ++i) {
    if (TopEntry(i) >= entryCount_) return false;
    if (i > 0 && Place(EntryPlace(TopEntry(i - 1))).population < Place(EntryPlace(TopEntry(i))).population) {
      return false;
    }
  }
  return true;
}

bool WorldIndex::CheckPlaces() {
  const ZezuvState& s = State();
  // Places: an entry of the loaded set (not the personal atlas) and a record
  // within it, rising by entry and record.
  const CountryEntry* personal = PersonalEntry();
  for (std::size_t p = 0; p < placeCount_; ++p) {
    const std::size_t at = placesAt_ + p * fmt::kPlaceSize;
    const std::uint32_t country = U32(at) & 0xFFFF;
    if ((U32(at) >> 16) != 0) return false;
    const IndexPlace place = Place(p);
    if (country >= static_cast<std::uint32_t>(s.countryCount) || &s.countries[country] == personal) return false;
    if (place.mainCity < 0 || place.mainCity >= std::max(s.countries[country].cityCount, 0)) return false;
    if (p > 0) {
      const IndexPlace before = Place(p - 1);
      if (before.country > place.country || (before.country == place.country && before.mainCity >= place.mainCity)) {
        return false;
      }
    }
  }

  countryFirst_.assign(static_cast<std::size_t>(std::max(s.countryCount, 0)) + 1, 0);
  for (std::size_t p = 0; p < placeCount_; ++p) ++countryFirst_[Place(p).country + 1];
  for (std::size_t c = 1; c < countryFirst_.size(); ++c) countryFirst_[c] += countryFirst_[c - 1];
  return true;
}

}  // namespace xel::world
