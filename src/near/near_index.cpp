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
  return index;
}

double LatitudeOf(const NearPlace& p) { return p.latitude / 3600.0; }
double LongitudeOf(const NearPlace& p) { return p.longitude / 3600.0; }

const std::vector<NearNode>& Tree(NearIndex& index) {
  if (!index.treeMade) {
    index.nodes.resize(index.places.size());
    for (std::size_t i = 0; i < index.places.size(); ++i) {
      const NearPlace& p = index.places[i];
      UnitVector(LatitudeOf(p), LongitudeOf(p), index.nodes[i].v);
      index.nodes[i].id = static_cast<std::uint32_t>(i);
    }
    Build(index.nodes, 0, index.nodes.size(), 0);
    index.treeMade = true;
  }
  return index.nodes;
}

// The grid's row of a latitude and column of a longitude (degrees), held
// to the grid at the poles and at 180 degrees.
int RowOf(double latitude) {
  const double row = std::floor((latitude + 90.0) * NearGrid::kCellsPerDegree);
  return static_cast<int>(std::clamp(row, 0.0, static_cast<double>(NearGrid::kRows - 1)));
}
int ColumnOf(double longitude) {
  const double column = std::floor((longitude + 180.0) * NearGrid::kCellsPerDegree);
  return static_cast<int>(std::clamp(column, 0.0, static_cast<double>(NearGrid::kColumns - 1)));
}
std::uint32_t CellOf(int row, int column) {
  return static_cast<std::uint32_t>(row) * NearGrid::kColumns + static_cast<std::uint32_t>(column);
}

std::uint64_t TableKey(std::int32_t zone, std::int32_t code) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(zone)) << 32) | static_cast<std::uint32_t>(code);
}

const NearGrid& Grid(NearIndex& index) {
  if (!index.gridMade) {
    NearGrid& g = index.grid;
    const std::size_t n = index.places.size();
    std::vector<std::uint32_t> cellOf(n);
    for (std::size_t i = 0; i < n; ++i) {
      const NearPlace& p = index.places[i];
      cellOf[i] = CellOf(RowOf(LatitudeOf(p)), ColumnOf(LongitudeOf(p)));
    }
    // The ids by cell, rising within a cell: two stable counting passes, by
    // the low and then the high 12 bits of the cell (every cell is below 2^24).
    static_assert(static_cast<std::uint64_t>(NearGrid::kRows) * NearGrid::kColumns <= (1u << 24));
    constexpr std::uint32_t kDigits = 1u << 12;
    std::vector<std::uint32_t> byLow(n), order(n), count(kDigits + 1);
    for (std::size_t i = 0; i < n; ++i) ++count[(cellOf[i] & (kDigits - 1)) + 1];
    for (std::size_t d = 1; d <= kDigits; ++d) count[d] += count[d - 1];
    for (std::size_t i = 0; i < n; ++i) byLow[count[cellOf[i] & (kDigits - 1)]++] = static_cast<std::uint32_t>(i);
    std::fill(count.begin(), count.end(), 0);
    for (std::size_t i = 0; i < n; ++i) ++count[(cellOf[i] >> 12) + 1];
    for (std::size_t d = 1; d <= kDigits; ++d) count[d] += count[d - 1];
    for (const std::uint32_t id : byLow) order[count[cellOf[id] >> 12]++] = id;
    g.cells.resize(n);
    g.points.resize(n);
    g.tables.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const NearPlace& p = index.places[order[i]];
      g.cells[i] = cellOf[order[i]];
      UnitVector(LatitudeOf(p), LongitudeOf(p), g.points[i].v);
      g.points[i].id = order[i];
      g.tables[i] = TableKey(p.zone, p.code);
    }
    g.tableRunEnd.resize(n);
    for (std::size_t i = n; i-- > 0;) {
      g.tableRunEnd[i] = i + 1 < n && g.tables[i + 1] == g.tables[i] ? g.tableRunEnd[i + 1]
                                                                      : static_cast<std::uint32_t>(i + 1);
    }
    g.rowFirst.assign(NearGrid::kRows + 1, 0);
    for (const std::uint32_t cell : g.cells) ++g.rowFirst[cell / NearGrid::kColumns + 1];
    for (std::size_t r = 1; r < g.rowFirst.size(); ++r) g.rowFirst[r] += g.rowFirst[r - 1];
    index.gridMade = true;
  }
  return index.grid;
}

}  // namespace

NearIndex* CurrentNearIndex() {
  ZezuvState& s = State();
  if (s.countryCount == 0) return nullptr;
  if (!s.nearIndex || s.nearIndex->generation != s.loadGeneration) {
    s.nearIndex.reset();
    s.nearIndex = BuildFromRecords();
  }
  return s.nearIndex.get();
}

namespace {

std::vector<Hit> NearestUpTo(NearIndex& index, double latitude, double longitude, std::size_t k, double limit2) {
  std::vector<Hit> out;
  if (k == 0 || index.places.empty()) return out;
  double q[3];
  UnitVector(latitude, longitude, q);
  std::vector<Candidate> best;
  best.reserve(k + 1);
  const std::vector<NearNode>& nodes = Tree(index);
  Search(nodes, 0, nodes.size(), 0, q, k, limit2, best);
  std::sort_heap(best.begin(), best.end());
  out.reserve(best.size());
  for (const auto& [d, id] : best) out.push_back({id, ChordKm(d)});
  return out;
}

// The squared chord a little wider than an arc of `kilometres`.
double LimitOf(double kilometres) {
  const double half = std::min(kilometres / kEarthKm / 2.0, 1.5707963267948966);
  const double chord = 2.0 * std::sin(half) * (1.0 + 1e-9) + 1e-12;
  return chord * chord;
}

void DropBeyond(std::vector<Hit>* hits, double kilometres) {
  while (!hits->empty() && hits->back().kilometres > kilometres) hits->pop_back();
}

// The grid answers searches within this arc (degrees); the tree beyond.
constexpr double kGridMostDegrees = 5.0;

// The cells of the grid that hold every place within the squared chord
// limit2 of (latitude, longitude): rows firstRow..lastRow, and in each the
// columns of one stretch, or of two where it crosses 180 degrees. False for
// a search too wide for the grid.
struct GridWindow {
  int firstRow = 0, lastRow = -1;
  int stretches[2][2] = {};
  int count = 0;
};

bool WindowOf(double latitude, double longitude, double limit2, GridWindow* w) {
  if (!std::isfinite(latitude) || !std::isfinite(longitude)) return false;
  // The arc of the limit, widened for rounding: every place within it lies
  // within `arc` degrees of latitude, and of longitude within `span`.
  const double arc = 2.0 * std::asin(std::min(1.0, std::sqrt(limit2) / 2.0)) / kRadians * (1.0 + 1e-9) + 1e-6;
  if (!(arc < kGridMostDegrees)) return false;
  double span = 180.0;
  if (std::abs(latitude) + arc < 89.0) {
    const double s = std::sin(arc * kRadians) / std::cos(latitude * kRadians);
    if (s < 1.0) span = std::asin(s) / kRadians * (1.0 + 1e-9) + 1e-6;
  }
  // The columns to look at: one stretch, or two where it crosses 180 degrees.
  auto& stretches = w->stretches;
  int& count = w->count;
  if (span >= 180.0) {
    stretches[count][0] = 0, stretches[count++][1] = NearGrid::kColumns - 1;
  } else {
    const double west = longitude - span, east = longitude + span;
    if (west < -180.0) {
      stretches[count][0] = ColumnOf(west + 360.0), stretches[count++][1] = NearGrid::kColumns - 1;
      stretches[count][0] = 0, stretches[count++][1] = ColumnOf(east);
    } else if (east > 180.0) {
      stretches[count][0] = ColumnOf(west), stretches[count++][1] = NearGrid::kColumns - 1;
      stretches[count][0] = 0, stretches[count++][1] = ColumnOf(east - 360.0);
    } else {
      stretches[count][0] = ColumnOf(west), stretches[count++][1] = ColumnOf(east);
    }
  }
  w->firstRow = RowOf(latitude - arc);
  w->lastRow = RowOf(latitude + arc);
  return true;
}

// The places of the grid whose squared chord to q is at most limit2, by
// (squared chord, id), the first k of them into *out; false for a search
// too wide for the grid. Where places at the k-th distance were left out,
// *tied (empty otherwise) names every place at that distance, kept or not:
// the tree would keep those of them it meets first.
bool WithinByGrid(NearIndex& index, double latitude, double longitude, const double q[3], std::size_t k,
                  double limit2, std::vector<Candidate>* out, std::vector<std::uint32_t>* tied) {
  tied->clear();
  GridWindow w;
  if (!WindowOf(latitude, longitude, limit2, &w)) return false;
  const NearGrid& g = Grid(index);
  const int count = w.count;
  const auto& stretches = w.stretches;
  // As the tree does: a max-heap of the k nearest so far by (squared chord,
  // id), a place replacing the farthest only when nearer; the nearest place
  // left out says whether places at the last distance kept were left out.
  out->clear();
  double bound = limit2;  // farther places are neither kept nor left out at the cut
  double nearestLeftOut = std::numeric_limits<double>::infinity();
  const int firstRow = w.firstRow, lastRow = w.lastRow;
  for (int row = firstRow; row <= lastRow; ++row) {
    const std::uint32_t rowBegin = g.rowFirst[static_cast<std::size_t>(row)];
    const std::uint32_t rowEnd = g.rowFirst[static_cast<std::size_t>(row) + 1];
    for (int i = 0; i < count; ++i) {
      const std::uint32_t from = CellOf(row, stretches[i][0]), to = CellOf(row, stretches[i][1]);
      auto at = static_cast<std::size_t>(std::lower_bound(g.cells.begin() + rowBegin, g.cells.begin() + rowEnd, from) -
                                         g.cells.begin());
      for (; at < rowEnd && g.cells[at] <= to; ++at) {
        const double d = Chord2(q, g.points[at].v);
        if (d > bound) continue;
        const Candidate c{d, g.points[at].id};
        if (out->size() < k) {
          out->push_back(c);
          std::push_heap(out->begin(), out->end());
          if (out->size() == k) bound = std::min(limit2, out->front().first);
        } else if (d < out->front().first) {
          nearestLeftOut = std::min(nearestLeftOut, out->front().first);
          std::pop_heap(out->begin(), out->end());
          out->back() = c;
          std::push_heap(out->begin(), out->end());
          bound = out->front().first;
        } else {
          nearestLeftOut = std::min(nearestLeftOut, d);  // d equals the farthest kept
        }
      }
    }
  }
  if (out->size() == k && nearestLeftOut == out->front().first) {
    // Places at the last distance kept were left out: every place within
    // it, by (squared chord, id), the first k kept, and those at it named.
    const double last = out->front().first;
    out->clear();
    for (int row = firstRow; row <= lastRow; ++row) {
      const std::uint32_t rowBegin = g.rowFirst[static_cast<std::size_t>(row)];
      const std::uint32_t rowEnd = g.rowFirst[static_cast<std::size_t>(row) + 1];
      for (int i = 0; i < count; ++i) {
        const std::uint32_t from = CellOf(row, stretches[i][0]), to = CellOf(row, stretches[i][1]);
        auto at = static_cast<std::size_t>(
            std::lower_bound(g.cells.begin() + rowBegin, g.cells.begin() + rowEnd, from) - g.cells.begin());
        for (; at < rowEnd && g.cells[at] <= to; ++at) {
          const double d = Chord2(q, g.points[at].v);
          if (d <= last) out->push_back({d, g.points[at].id});
          if (d == last) tied->push_back(g.points[at].id);
        }
      }
    }
    std::sort(out->begin(), out->end());
    out->resize(k);
    return true;
  }
  std::sort_heap(out->begin(), out->end());
  return true;
}

}  // namespace

std::vector<Hit> Nearest(NearIndex& index, double latitude, double longitude, std::size_t k) {
  return NearestUpTo(index, latitude, longitude, k, std::numeric_limits<double>::infinity());
}

std::vector<Hit> NearestWithinByTree(NearIndex& index, double latitude, double longitude, std::size_t k,
                                     double kilometres) {
  if (!(kilometres >= 0)) return {};
  std::vector<Hit> out = NearestUpTo(index, latitude, longitude, k, LimitOf(kilometres));
  DropBeyond(&out, kilometres);
  return out;
}

bool NearestWithinByGrid(NearIndex& index, double latitude, double longitude, std::size_t k, double kilometres,
                         std::vector<Hit>* hits, std::vector<std::uint32_t>* tied) {
  hits->clear();
  tied->clear();
  if (!(kilometres >= 0) || k == 0 || index.places.empty()) return true;
  double q[3];
  UnitVector(latitude, longitude, q);
  std::vector<Candidate> found;
  if (!WithinByGrid(index, latitude, longitude, q, k, LimitOf(kilometres), &found, tied)) return false;
  hits->reserve(found.size());
  for (const auto& [d, id] : found) hits->push_back({id, ChordKm(d)});
  DropBeyond(hits, kilometres);
  // Places at the last distance beyond the arc asked for are not named.
  if (!tied->empty() && (hits->size() < found.size() || hits->empty())) tied->clear();
  return true;
}

bool OtherTableWithin(NearIndex& index, double latitude, double longitude, double kilometres, int zone, int code) {
  if (!(kilometres >= 0)) return true;
  if (index.places.empty()) return false;
  // LimitOf is a little wider than the arc: a place it admits beyond the
  // arc only makes the answer "maybe", never hides one within it.
  const double limit2 = LimitOf(kilometres);
  GridWindow w;
  if (!WindowOf(latitude, longitude, limit2, &w)) return true;
  const NearGrid& g = Grid(index);
  const std::uint64_t own = TableKey(zone, code);
  double q[3];
  bool unit = false;
  for (int row = w.firstRow; row <= w.lastRow; ++row) {
    const std::uint32_t rowBegin = g.rowFirst[static_cast<std::size_t>(row)];
    const std::uint32_t rowEnd = g.rowFirst[static_cast<std::size_t>(row) + 1];
    for (int i = 0; i < w.count; ++i) {
      const std::uint32_t from = CellOf(row, w.stretches[i][0]), to = CellOf(row, w.stretches[i][1]);
      auto at = static_cast<std::size_t>(std::lower_bound(g.cells.begin() + rowBegin, g.cells.begin() + rowEnd, from) -
                                         g.cells.begin());
      while (at < rowEnd && g.cells[at] <= to) {
        if (g.tables[at] == own) {
          at = g.tableRunEnd[at];  // the run of the place's own table, passed over whole
          continue;
        }
        const std::size_t other = at++;
        // Only a place of another table needs its distance.
        if (!unit) UnitVector(latitude, longitude, q), unit = true;
        if (Chord2(q, g.points[other].v) <= limit2) return true;
      }
    }
  }
  return false;
}

std::vector<Hit> NearestWithin(NearIndex& index, double latitude, double longitude, std::size_t k,
                               double kilometres) {
  std::vector<Hit> hits;
  std::vector<std::uint32_t> tied;
  if (!NearestWithinByGrid(index, latitude, longitude, k, kilometres, &hits, &tied) || !tied.empty()) {
    return NearestWithinByTree(index, latitude, longitude, k, kilometres);
  }
  return hits;
}

double GreatCircleKm(double lat1, double lon1, double lat2, double lon2) {
  double a[3], b[3];
  UnitVector(lat1, lon1, a);
  UnitVector(lat2, lon2, b);
  return ChordKm(Chord2(a, b));
}

}  // namespace xel::nearest
