#pragma once
// Which loaded catalogue a table derived from it was made for: the load
// generation and the number of catalogue entries (the personal atlas adds
// its entry after the load). Tables kept across calls carry one and are
// made again when it no longer matches the state.
#include <cstdint>

#include "state/zezuv_state.h"

namespace xel {

struct CatalogueStamp {
  std::uint64_t generation = 0;
  int countries = -1;

  // True when the table was made for another catalogue than the loaded
  // one; the stamp then names the loaded one, for the table made again.
  bool Renew(const ZezuvState& s) {
    if (generation == s.loadGeneration && countries == s.countryCount) return false;
    generation = s.loadGeneration;
    countries = s.countryCount;
    return true;
  }
};

}  // namespace xel
