// The places a batch run has looked up, by the key of their row: an
// open-addressing table (linear probing, grown to stay at most half full)
// of positions into the list of entries, which keep their address for the
// run. One probe is a hash compare in a flat array; the key text is
// compared only when the hashes agree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xelcli::batch {

template <typename Value>
class PlaceCache {
 public:
  // The value stored under key, or null.
  Value* Find(std::string_view key) {
    if (slots_.empty()) return nullptr;
    const std::uint64_t h = Hash(key);
    for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
      const Slot& s = slots_[i];
      if (s.entry == kEmpty) return nullptr;
      if (s.hash == h && entries_[s.entry].first == key) return &entries_[s.entry].second;
    }
  }

  // Stores value under key (not stored before); the stored value.
  Value& Insert(std::string key, Value value) {
    if (2 * (entries_.size() + 1) > slots_.size()) Grow();
    const std::uint64_t h = Hash(key);
    entries_.emplace_back(std::move(key), std::move(value));
    Place(h, static_cast<std::uint32_t>(entries_.size() - 1));
    return entries_.back().second;
  }

  std::size_t size() const { return entries_.size(); }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  struct Slot {
    std::uint64_t hash = 0;
    std::uint32_t entry = kEmpty;
  };

  static std::uint64_t Hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

  void Place(std::uint64_t h, std::uint32_t entry) {
    std::size_t i = h & (slots_.size() - 1);
    while (slots_[i].entry != kEmpty) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = Slot{h, entry};
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : old.size() * 2, Slot{});
    for (const Slot& s : old) {
      if (s.entry != kEmpty) Place(s.hash, s.entry);
    }
  }

  std::vector<Slot> slots_;  // a power of two of them
  std::deque<std::pair<std::string, Value>> entries_;
};

}  // namespace xelcli::batch
