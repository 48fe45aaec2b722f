#include "near/near_index.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include "state/zezuv_state.h"
#include "xelatlas_c.h"

namespace xel::nearest {
namespace {

constexpr double kEarthKm = 6371.0088;  // mean Earth radius
constexpr double kRadians = 3.14159265358979323846 / 180.0;

void UnitVector(double lat, double lon, double out[3]) {
  const double la = lat * kRadians, lo = lon * kRadians;
  out[0] = std::cos(la) * std::cos(lo);
  out[1] = std::cos(la) * std::sin(lo);
  out[2] = std::sin(la);
}

double Chord2(const double a[3], const double b[3]) {
  const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return dx * dx + dy * dy + dz * dz;
}

double ChordKm(double chord2) { return 2.0 * std::asin(std::min(1.0, std::sqrt(chord2) / 2.0)) * kEarthKm; }

void Build(std::vector<NearNode>& nodes, std::size_t lo, std::size_t hi, int depth) {
  if (hi - lo <= 1) return;
  const int axis = depth % 3;
  const std::size_t mid = lo + (hi - lo) / 2;
  std::nth_element(nodes.begin() + static_cast<std::ptrdiff_t>(lo), nodes.begin() + static_cast<std::ptrdiff_t>(mid),
                   nodes.begin() + static_cast<std::ptrdiff_t>(hi),
                   [axis](const NearNode& a, const NearNode& b) { return a.v[axis] < b.v[axis]; });
  Build(nodes, lo, mid, depth + 1);
  Build(nodes, mid + 1, hi, depth + 1);
}

// `best` is a max-heap of the k nearest so far by (squared chord, id). A
// place replaces the farthest kept only when it is nearer: where the limit
// cuts between places at one distance, those the tree met first are kept
// (the order the tool's answers have always had).
using Candidate = std::pair<double, std::uint32_t>;

// Places farther than limit2 (a squared chord) are neither kept nor looked
// for: infinity finds the k nearest of all.
void Search(const std::vector<NearNode>& nodes, std::size_t lo, std::size_t hi, int depth, const double q[3],
            std::size_t k, double limit2, std::vector<Candidate>& best) {
  if (lo >= hi) return;
  const std::size_t mid = lo + (hi - lo) / 2;
  const NearNode& n = nodes[mid];
  const Candidate c{Chord2(q, n.v), n.id};
  if (c.first > limit2) {
    // Too far to be kept.
  } else if (best.size() < k) {
    best.push_back(c);
    std::push_heap(best.begin(), best.end());
  } else if (c.first < best.front().first) {
    std::pop_heap(best.begin(), best.end());
    best.back() = c;
    std::push_heap(best.begin(), best.end());
  }
  const int axis = depth % 3;
  const double diff = q[axis] - n.v[axis];
  const bool leftFirst = diff < 0;
  if (leftFirst) Search(nodes, lo, mid, depth + 1, q, k, limit2, best);
  else Search(nodes, mid + 1, hi, depth + 1, q, k, limit2, best);
  // The other side can hold a nearer place only when the splitting plane is
  // nearer than the farthest kept (and than the limit).
  const double bound = best.size() < k ? limit2 : std::min(limit2, best.front().first);
  if (diff * diff < bound) {
    if (leftFirst) Search(nodes, mid + 1, hi, depth + 1, q, k, limit2, best);
    else Search(nodes, lo, mid, depth + 1, q, k, limit2, best);
  }
}

// Every place of every catalogue entry but the personal atlas, by its main
// name: the records of other names (xel_other_names) are left out, so a
// place is found once. The selected entry is selected again afterwards.
std::unique_ptr<NearIndex> BuildFromRecords() {
  auto index = std::make_unique<NearIndex>();
  ZezuvState& s = State();
  index->generation = s.loadGeneration;
  const int selected = s.currentCountry;
  const CountryEntry* personal = PersonalEntry();
  std::vector<int> others, mains;
  for (int c = 0; c < s.countryCount; ++c) {
    if (&s.countries[c] == personal) continue;
    if (SetCountryByIndex(c) < 0) continue;
    const int count = GetCityCount();
    const int otherCount = std::max(xel_other_names(c, nullptr, nullptr, 0), 0);
    others.assign(static_cast<std::size_t>(otherCount), 0);
    mains.assign(static_cast<std::size_t>(otherCount), 0);
    const int listed = otherCount > 0 ? std::clamp(xel_other_names(c, others.data(), mains.data(), otherCount), 0, otherCount) : 0;
    others.resize(static_cast<std::size_t>(listed));  // in city order
    std::size_t nextOther = 0;
    for (int k = 0; k < count; ++k) {
      while (nextOther < others.size() && others[nextOther] < k) ++nextOther;
      if (nextOther < others.size() && others[nextOther] == k) continue;
      int fields[6] = {};
      if (GetDataFields(k, fields) < 0) continue;
      index->places.push_back(NearPlace{c, k, fields[1], -fields[2], fields[4], fields[3]});
    }
  }
  if (selected >= 0 && selected < s.countryCount) SetCountryByIndex(selected);
  index->nodes.resize(index->places.size());
  for (std::size_t i = 0; i < index->places.size(); ++i) {
    const NearPlace& p = index->places[i];
    UnitVector(p.latitude / 3600.0, p.longitude / 3600.0, index->nodes[i].v);
    index->nodes[i].id = static_cast<std::uint32_t>(i);
  }
  Build(index->nodes, 0, index->nodes.size(), 0);
  return index;
}

}  // namespace

const NearIndex* CurrentNearIndex() {
  ZezuvState& s = State();
  if (s.countryCount == 0) return nullptr;
  if (!s.nearIndex || s.nearIndex->generation != s.loadGeneration) {
    s.nearIndex.reset();
    s.nearIndex = BuildFromRecords();
  }
  return s.nearIndex.get();
}

namespace {

std::vector<Hit> NearestUpTo(const NearIndex& index, double latitude, double longitude, std::size_t k,
                             double limit2) {
  std::vector<Hit> out;
  if (k == 0 || index.nodes.empty()) return out;
  double q[3];
  UnitVector(latitude, longitude, q);
  std::vector<Candidate> best;
  best.reserve(k + 1);
  Search(index.nodes, 0, index.nodes.size(), 0, q, k, limit2, best);
  std::sort_heap(best.begin(), best.end());
  out.reserve(best.size());
  for (const auto& [d, id] : best) out.push_back({id, ChordKm(d)});
  return out;
}

}  // namespace

std::vector<Hit> Nearest(const NearIndex& index, double latitude, double longitude, std::size_t k) {
  return NearestUpTo(index, latitude, longitude, k, std::numeric_limits<double>::infinity());
}

std::vector<Hit> NearestWithin(const NearIndex& index, double latitude, double longitude, std::size_t k,
                               double kilometres) {
  if (!(kilometres >= 0)) return {};
  // The squared chord of that arc, a little wide, then the arc itself.
  const double half = std::min(kilometres / kEarthKm / 2.0, 1.5707963267948966);
  const double chord = 2.0 * std::sin(half) * (1.0 + 1e-9) + 1e-12;
  std::vector<Hit> out = NearestUpTo(index, latitude, longitude, k, chord * chord);
  while (!out.empty() && out.back().kilometres > kilometres) out.pop_back();
  return out;
}

double GreatCircleKm(double lat1, double lon1, double lat2, double lon2) {
  double a[3], b[3];
  UnitVector(lat1, lon1, a);
  UnitVector(lat2, lon2, b);
  return ChordKm(Chord2(a, b));
}

}  // namespace xel::nearest
