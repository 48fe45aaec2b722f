#include "time_encoding.h"

#include <algorithm>
#include <map>
#include <set>

#include "formats/current_format.h"
#include "state/zezuv_state.h"
#include "timezones/time_tables.h"

namespace xelb {

namespace {

constexpr int kZoneLinkBase = xel::kZoneLinkBase;
constexpr int kCodeBase = xel::kCodeTableBase;
constexpr int kLargestCode = xel::kCodeTableLast;
constexpr int kLargestEntryCount = static_cast<int>(xel::current_format::kMaxTimeEntries);

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// Pushes a change, keeping times strictly ascending: a change at or before
// the last entry's time replaces that entry's value.
void AppendChange(std::vector<xelw::TimeEntry>* seq, std::uint32_t time, int value) {
  if (!seq->empty() && seq->back().time >= time) {
    seq->back().value = static_cast<std::int16_t>(value);
    if (seq->size() >= 2 && (*seq)[seq->size() - 2].value == seq->back().value) seq->pop_back();
    return;
  }
  if (!seq->empty() && seq->back().value == value) return;
  seq->push_back(xelw::TimeEntry{time, static_cast<std::int16_t>(value)});
}

bool IsWarTime(const std::string& zone, const Period& p, int save) {
  if (save != 3600) return false;
  if (zone.rfind("America/", 0) != 0 && zone != "Pacific/Honolulu") return false;
  const std::int64_t from1942 = DaysFromCivil(1942, 1, 1) * 86400;
  const std::int64_t to1946 = DaysFromCivil(1946, 1, 1) * 86400;
  if (p.start < from1942 || p.start >= to1946) return false;
  const std::string& a = p.abbreviation;
  return a.size() >= 2 && (a.compare(a.size() - 2, 2, "WT") == 0 || a.compare(a.size() - 2, 2, "PT") == 0);
}

}  // namespace

bool IsReservedPosition(int position) {
  const int code = position + kCodeBase;
  return code == 2524 || code == 2526 || code == 2528 || code == 2529;
}

std::uint32_t PackLocalSeconds(std::int64_t localSeconds) {
  const std::int64_t minutes = FloorDiv(localSeconds + 59, 60);
  const std::int64_t days = FloorDiv(minutes, 1440);
  const int minuteOfDay = static_cast<int>(minutes - days * 1440);
  int y, m, d;
  CivilFromDays(days, &y, &m, &d);
  if (y < 0) return 0;
  return xel::PackDateTime(y, m, d, 0, minuteOfDay);
}

int ZoneUnits(int secondsEast) {
  const int west = -secondsEast;
  return west >= 0 ? (west + 2) / 4 : -((-west + 2) / 4);
}

std::vector<int> FoldedSaves(const std::vector<Period>& periods) {
  std::size_t first = 0;
  while (first < periods.size() && periods[first].localMeanTime) ++first;
  // A negative save is folded into the standard offset of its zone line, so
  // that every save is zero or more (a winter "save" of -1 h becomes
  // standard time one hour further west, its summer daylight time).
  std::map<int, int> lowestSave;
  for (std::size_t i = first; i < periods.size(); ++i) {
    auto [it, inserted] = lowestSave.emplace(periods[i].line, periods[i].save);
    if (!inserted) it->second = std::min(it->second, periods[i].save);
  }
  std::vector<int> saves(periods.size(), 0);
  for (std::size_t i = first; i < periods.size(); ++i) {
    saves[i] = periods[i].save - std::min(0, lowestSave[periods[i].line]);
  }
  return saves;
}

ZoneHistory EncodeZone(const std::string& name, const std::vector<Period>& periods) {
  ZoneHistory h;
  std::size_t first = 0;
  while (first < periods.size() && periods[first].localMeanTime) ++first;
  if (first == periods.size()) {
    // Local mean time for ever: no entry answers anything but LMT.
    h.clock.push_back(xelw::TimeEntry{2147483646u, 0});
    h.zone.push_back(xelw::TimeEntry{0, 30000});
    return h;
  }
  const std::vector<int> saves = FoldedSaves(periods);
  for (std::size_t i = first; i < periods.size(); ++i) {
    const Period& p = periods[i];
    if (p.localMeanTime) {
      AppendChange(&h.clock, PackLocalSeconds(p.start + periods[i - 1].utoff), kLocalMeanTimeAgain);
      continue;
    }
    const int save = saves[i];
    const int stdoff = p.stdoff - (save - p.save);
    int zone = ZoneUnits(stdoff);
    int clock = kStandard;
    switch (save) {
      case 0: clock = kStandard; break;
      case 3600: clock = IsWarTime(name, p, save) ? kWarTime : kDaylight; break;
      case 7200: clock = kDoubleDaylight; break;
      case 1800: clock = kHalfHourDaylight; break;
      case 1200: clock = kTwentyMinuteDaylight; break;
      case 2400: clock = kFortyMinuteDaylight; break;
      default:
        // A save the clock types cannot say: standard time of the zone
        // that has this UTC offset.
        zone = ZoneUnits(stdoff + save);
        clock = kStandard;
        break;
    }
    std::uint32_t time = 0;
    if (i > 0) time = PackLocalSeconds(p.start + periods[i - 1].utoff);
    AppendChange(&h.clock, time, clock);
    AppendChange(&h.zone, time, zone);
  }
  return h;
}

SharedTables ShareTails(const std::vector<std::vector<xelw::TimeEntry>>& sequences, int minShared, int maxChain) {
  struct Node {
    int parent = -1;
    int depth = 0;
    std::uint32_t time = 0;
    std::int16_t value = 0;
    std::map<std::pair<std::uint32_t, std::int16_t>, int> children;
    bool start = false;
    bool marked = false;
  };
  std::vector<Node> nodes(1);
  std::vector<int> startNode(sequences.size(), 0);
  for (std::size_t s = 0; s < sequences.size(); ++s) {
    int node = 0;
    const auto& seq = sequences[s];
    for (std::size_t k = seq.size(); k-- > 0;) {
      const auto key = std::make_pair(seq[k].time, seq[k].value);
      auto it = nodes[node].children.find(key);
      if (it == nodes[node].children.end()) {
        Node n;
        n.parent = node;
        n.depth = nodes[node].depth + 1;
        n.time = seq[k].time;
        n.value = seq[k].value;
        nodes.push_back(n);
        const int id = static_cast<int>(nodes.size()) - 1;
        nodes[node].children.emplace(key, id);
        node = id;
      } else {
        node = it->second;
      }
    }
    nodes[node].start = true;
    startNode[s] = node;
  }
  for (Node& n : nodes) {
    const std::size_t branches = n.children.size() + (n.start ? 1 : 0);
    n.marked = n.start || (branches >= 2 && n.depth >= minShared);
  }
  // A return to local mean time links to the table that starts after it.
  for (Node& n : nodes) {
    if (n.value == kLocalMeanTimeAgain && n.parent > 0) nodes[n.parent].marked = nodes[n.parent].start = true;
  }
  nodes[0].marked = false;

  auto chainOf = [&](int node, std::vector<int>* hops) {
    hops->clear();
    for (int p = nodes[node].parent; p > 0; p = nodes[p].parent) {
      if (nodes[p].marked) hops->push_back(p);
    }
  };
  // Keep chains short: drop the shared tail that saves least (the shortest
  // one) on any chain that is too long.
  std::vector<int> hops;
  for (bool changed = true; changed;) {
    changed = false;
    for (int s : startNode) {
      chainOf(s, &hops);
      if (static_cast<int>(hops.size()) <= maxChain) continue;
      int victim = -1;
      for (int h : hops) {
        if (nodes[h].start) continue;
        if (victim < 0 || nodes[h].depth < nodes[victim].depth) victim = h;
      }
      if (victim < 0) break;
      nodes[victim].marked = false;
      changed = true;
    }
  }

  SharedTables out;
  std::map<int, int> tableOfNode;
  std::vector<int> order;
  for (int s : startNode) {
    for (int n = s; n > 0; n = nodes[n].parent) {
      if (nodes[n].marked && tableOfNode.emplace(n, static_cast<int>(order.size())).second) order.push_back(n);
    }
  }
  out.tables.resize(order.size());
  for (std::size_t t = 0; t < order.size(); ++t) {
    int n = order[t];
    std::vector<SharedEntry>& table = out.tables[t];
    auto lmtLink = [&](int node) { return nodes[node].value == kLocalMeanTimeAgain && nodes[node].parent > 0; };
    if (lmtLink(n)) {
      table.push_back(SharedEntry{nodes[n].time, 0, tableOfNode[nodes[n].parent]});
      continue;
    }
    table.push_back(SharedEntry{nodes[n].time, nodes[n].value, -1});
    for (int p = nodes[n].parent; p > 0; p = nodes[p].parent) {
      if (lmtLink(p)) {
        table.push_back(SharedEntry{nodes[p].time, 0, tableOfNode[nodes[p].parent]});
        break;
      }
      if (nodes[p].marked) {
        table.push_back(SharedEntry{nodes[p].time, 0, tableOfNode[p]});
        break;
      }
      table.push_back(SharedEntry{nodes[p].time, nodes[p].value, -1});
    }
  }
  for (int s : startNode) {
    out.tableOf.push_back(tableOfNode[s]);
    chainOf(s, &hops);
    out.longestChain = std::max(out.longestChain, static_cast<int>(hops.size()));
  }
  return out;
}

bool BuildTimeTables(const std::vector<ZoneHistory>& histories, xelw::TimeTables* tables,
                     std::vector<EncodedPlaceTime>* codes, EncodingStats* stats, std::string* error) {
  constexpr int kMinShared = 3;
  constexpr int kMaxChain = 8;
  std::vector<std::vector<xelw::TimeEntry>> zoneSeqs;
  std::vector<int> zoneSeqOf(histories.size(), -1);
  std::vector<std::vector<xelw::TimeEntry>> clockSeqs;
  *stats = EncodingStats{};
  for (std::size_t i = 0; i < histories.size(); ++i) {
    const ZoneHistory& h = histories[i];
    if (h.zone.size() > 1) {
      zoneSeqOf[i] = static_cast<int>(zoneSeqs.size());
      zoneSeqs.push_back(h.zone);
      stats->entriesBeforeSharing += static_cast<int>(h.zone.size()) + 1;
    }
    clockSeqs.push_back(h.clock);
    stats->entriesBeforeSharing += static_cast<int>(h.clock.size()) + 1;
  }
  const SharedTables zoneShared = ShareTails(zoneSeqs, kMinShared, kMaxChain);
  const SharedTables clockShared = ShareTails(clockSeqs, kMinShared, kMaxChain);

  int position = 1;
  auto nextPosition = [&]() {
    while (IsReservedPosition(position)) ++position;
    return position++;
  };
  std::vector<int> zonePosition, clockPosition;
  for (std::size_t t = 0; t < zoneShared.tables.size(); ++t) zonePosition.push_back(nextPosition());
  for (std::size_t t = 0; t < clockShared.tables.size(); ++t) clockPosition.push_back(nextPosition());
  if (position - 1 + kCodeBase > kLargestCode) {
    *error = "too many time tables for the code range";
    return false;
  }

  xelw::TimeTableBuilder builder;
  auto add = [&](const SharedTables& shared, const std::vector<int>& positions, int linkBase) {
    for (std::size_t t = 0; t < shared.tables.size(); ++t) {
      std::vector<xelw::TimeEntry> entries;
      for (const SharedEntry& e : shared.tables[t]) {
        const int value = e.link >= 0 ? linkBase + positions[e.link] : e.value;
        entries.push_back(xelw::TimeEntry{e.time, static_cast<std::int16_t>(value)});
      }
      builder.Add(positions[t], entries);
    }
  };
  add(zoneShared, zonePosition, kZoneLinkBase);
  add(clockShared, clockPosition, kCodeBase);
  *tables = builder.tables();
  if (tables->entries.size() > static_cast<std::size_t>(kLargestEntryCount)) {
    *error = "time tables need " + std::to_string(tables->entries.size()) + " entries, more than " +
             std::to_string(kLargestEntryCount);
    return false;
  }
  codes->clear();
  for (std::size_t i = 0; i < histories.size(); ++i) {
    EncodedPlaceTime c;
    c.zone = zoneSeqOf[i] < 0 ? histories[i].zone.front().value
                              : kZoneLinkBase + zonePosition[zoneShared.tableOf[zoneSeqOf[i]]];
    c.timeTableCode = kCodeBase + clockPosition[clockShared.tableOf[i]];
    codes->push_back(c);
  }
  stats->zoneTables = static_cast<int>(zoneShared.tables.size());
  stats->clockTables = static_cast<int>(clockShared.tables.size());
  stats->entries = static_cast<int>(tables->entries.size());
  stats->longestChain = std::max(zoneShared.longestChain, clockShared.longestChain);
  return true;
}

}  // namespace xelb
