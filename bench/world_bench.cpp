// The world search on a data set, side by side with what a host would use
// instead over the same names: SQLite with an index on the folded names
// queried by range (what LIKE 'prefix%' becomes with that index), SQLite's
// FTS5 trigram table for typos (candidates sharing trigrams, verified by
// edit distance), and a linear scan of the folded names. Queries are the
// committed typo list of the tests (tests/world/typo_cases.tsv): its names'
// first three letters for completion, its typos for suggestions, its names
// for readings with and without their country.
//
//   xelatlas_world_bench [--data DIR] [--cases FILE] [--smoke]
//
// Prints one line per figure: median and 90th percentile in microseconds.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "world/world_fold.h"
#include "world/world_index.h"
#include "world/world_search.h"
#include "xelatlas_c.h"

namespace {

using Clock = std::chrono::steady_clock;

// The resident memory of the process in kB (Linux), or 0.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// The process's private memory in kB (Linux /proc/self/smaps_rollup):
// dirty pages (written: the heap, built tables) and clean ones (pages of
// mapped files only this process maps: page cache the system may drop and
// reread, shared as soon as another process maps the file).
struct Private {
  long dirty = 0, clean = 0;
};
Private PrivateKb() {
  std::ifstream rollup("/proc/self/smaps_rollup");
  std::string line;
  Private out;
  while (std::getline(rollup, line)) {
    if (line.rfind("Private_Dirty:", 0) == 0) out.dirty = std::atol(line.c_str() + 14);
    if (line.rfind("Private_Clean:", 0) == 0) out.clean = std::atol(line.c_str() + 14);
  }
  return out;
}

struct Case {
  int country = 0, city = 0;
  std::string name, typo, countryAbbreviation;
};

void Report(const char* what, std::vector<double> micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  std::printf("%-44s median %10.2f us   p90 %10.2f us   (%zu calls)\n", what, micros[micros.size() / 2],
              micros[micros.size() * 9 / 10], micros.size());
}

template <typename F>
std::vector<double> Time(const std::vector<Case>& cases, F call) {
  std::vector<double> out;
  for (const Case& c : cases) {
    const auto t0 = Clock::now();
    call(c);
    out.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  return out;
}

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
    sqlite3_free(error);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = XELATLAS_SOURCE_DIR "/tools/builder/cache/dataset";
  std::string casesFile = XELATLAS_SOURCE_DIR "/tests/world/typo_cases.tsv";
  bool smoke = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--data") && i + 1 < argc) data = argv[++i];
    else if (!std::strcmp(argv[i], "--cases") && i + 1 < argc) casesFile = argv[++i];
    else if (!std::strcmp(argv[i], "--smoke")) smoke = true;
  }
  if (data.back() != '/') data += '/';
  const auto load0 = Clock::now();
  if (xel_set_paths(data.c_str(), "") <= 0) {
    std::fprintf(stderr, "no data set in %s\n", data.c_str());
    return smoke ? 0 : 2;
  }
  const double loadMs = std::chrono::duration<double, std::milli>(Clock::now() - load0).count();
  XelWorldIndexInfo info{};
  info.size = sizeof info;
  const long residentBefore = ResidentKb();
  const Private privateBefore = PrivateKb();
  const auto first0 = Clock::now();
  xel_world_index_info(&info);
  const double firstMs = std::chrono::duration<double, std::milli>(Clock::now() - first0).count();
  const Private privateAfter = PrivateKb();
  std::printf("set paths: %.1f ms; first world call (index %s: %d places, %d names): %.1f ms, resident memory "
              "+%ld kB, private dirty memory +%ld kB, private clean (mapped file pages) +%ld kB; the index's own "
              "bytes %zu kB\n",
              loadMs, info.fromFile ? "mapped from xelworld.idx" : "built from the records", info.places, info.names,
              firstMs, ResidentKb() - residentBefore, privateAfter.dirty - privateBefore.dirty,
              privateAfter.clean - privateBefore.clean,
              xel::world::CurrentWorldIndex() != nullptr ? xel::world::CurrentWorldIndex()->OwnedBytes() / 1024 : 0);
  std::vector<Case> cases;
  {
    std::ifstream in(casesFile);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') continue;
      std::istringstream f(line);
      Case c;
      std::string country, city, kind;
      std::getline(f, country, '\t');
      std::getline(f, city, '\t');
      std::getline(f, c.name, '\t');
      std::getline(f, kind, '\t');
      std::getline(f, c.typo, '\t');
      c.country = std::atoi(country.c_str());
      c.city = std::atoi(city.c_str());
      XelPlace p{};
      p.size = sizeof p;
      if (xel_place_at(c.country, c.city, &p) != 0) continue;
      c.countryAbbreviation = p.countryAbbreviation;
      cases.push_back(c);
      if (smoke && cases.size() >= 5) break;
    }
  }
  const xel::world::WorldIndex* index = xel::world::CurrentWorldIndex();

  XelWorldMatch out[10];
  for (auto& m : out) m.size = sizeof m;
  Report("xel_world_complete (3 letters, 10)", Time(cases, [&](const Case& c) {
           xel_world_complete(c.name.substr(0, 3).c_str(), nullptr, out, 10);
         }));
  Report("world::Complete (3 letters, 10; no XelPlace filled)", Time(cases, [&](const Case& c) {
           int total = 0;
           xel::world::Complete(c.name.substr(0, 3), -1, 10, &total);
         }));
  Report("world::Suggest (typo, worldwide, 5; no XelPlace filled)", Time(cases, [&](const Case& c) {
           int total = 0;
           xel::world::Suggest(c.typo, -1, 5, &total);
         }));
  {
    // As a user types: the name's first 3, 4, ... up to 8 characters in
    // turn, each a call (the places of one keystroke come again at the next).
    std::vector<double> typing;
    for (const Case& c : cases) {
      std::vector<std::string> pieces;
      for (std::size_t at = 0; at < c.name.size();) {
        const std::size_t from = at;
        xel::world::DecodeCharacter(c.name, &at);
        pieces.push_back(c.name.substr(from, at - from));
      }
      std::string typed;
      for (std::size_t k = 0; k < pieces.size() && k < 8; ++k) {
        typed += pieces[k];
        if (k < 2) continue;
        const auto t0 = Clock::now();
        xel_world_complete(typed.c_str(), nullptr, out, 10);
        typing.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      }
    }
    Report("xel_world_complete (as typed, 3 to 8 letters, 10)", typing);
  }
  Report("xel_world_complete (whole name, 10)", Time(cases, [&](const Case& c) {
           xel_world_complete(c.name.c_str(), nullptr, out, 10);
         }));
  Report("xel_world_suggest (typo, worldwide, 5)", Time(cases, [&](const Case& c) {
           xel_world_suggest(c.typo.c_str(), nullptr, out, 5);
         }));
  Report("xel_world_suggest (typo, its country, 5)", Time(cases, [&](const Case& c) {
           xel_world_suggest(c.typo.c_str(), c.countryAbbreviation.c_str(), out, 5);
         }));
  Report("xel_world_find (name, worldwide)", Time(cases, [&](const Case& c) {
           xel_world_find(c.name.c_str(), nullptr, out, 10);
         }));
  XelPlaceReading r{};
  r.size = sizeof r;
  Report("xel_read_place \"name\"", Time(cases, [&](const Case& c) { xel_read_place(c.name.c_str(), &r); }));
  Report("xel_read_place \"name, country\"", Time(cases, [&](const Case& c) {
           xel_read_place((c.name + ", " + c.countryAbbreviation).c_str(), &r);
         }));

  // The host's alternatives over the same folded names.
  if (index != nullptr) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < index->EntryCount(); ++i) keys.emplace_back(index->Key(i));
    Report("linear scan, edit distance (typo)", Time(smoke ? cases : std::vector<Case>(cases.begin(), cases.begin() + std::min<std::size_t>(cases.size(), 20)), [&](const Case& c) {
             std::string q;
             xel::world::FoldName(c.typo, &q);
             int hits = 0;
             for (const std::string& k : keys) {
               if (k.size() + 2 >= q.size() && k.size() <= q.size() + 2 && xel::world::EditDistance(q, k) <= 2) ++hits;
             }
             (void)hits;
           }));
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    Exec(db, "CREATE TABLE names(key TEXT, entry INTEGER)");
    Exec(db, "CREATE VIRTUAL TABLE grams USING fts5(key, tokenize='trigram')");
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* insertGram = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO names VALUES(?, ?)", -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO grams(rowid, key) VALUES(?, ?)", -1, &insertGram, nullptr);
    const std::size_t rows = smoke ? std::min<std::size_t>(keys.size(), 2000) : keys.size();
    for (std::size_t i = 0; i < rows; ++i) {
      sqlite3_bind_text(insert, 1, keys[i].c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int64(insert, 2, static_cast<sqlite3_int64>(i));
      sqlite3_step(insert);
      sqlite3_reset(insert);
      sqlite3_bind_int64(insertGram, 1, static_cast<sqlite3_int64>(i));
      sqlite3_bind_text(insertGram, 2, keys[i].c_str(), -1, SQLITE_STATIC);
      sqlite3_step(insertGram);
      sqlite3_reset(insertGram);
    }
    Exec(db, "COMMIT");
    Exec(db, "CREATE INDEX names_key ON names(key)");
    sqlite3_finalize(insert);
    sqlite3_finalize(insertGram);
    sqlite3_stmt* prefix = nullptr;
    sqlite3_prepare_v2(db, "SELECT entry FROM names WHERE key >= ?1 AND key < ?1 || x'FF' LIMIT 10", -1, &prefix,
                       nullptr);
    Report("SQLite indexed prefix range (3 letters, 10)", Time(cases, [&](const Case& c) {
             std::string q;
             xel::world::FoldName(c.name.substr(0, 3), &q);
             sqlite3_bind_text(prefix, 1, q.c_str(), -1, SQLITE_TRANSIENT);
             while (sqlite3_step(prefix) == SQLITE_ROW) {
             }
             sqlite3_reset(prefix);
           }));
    sqlite3_stmt* gram = nullptr;
    // Candidates sharing a trigram of the typo (OR of its trigrams),
    // verified by edit distance: the host's typo search.
    sqlite3_prepare_v2(db, "SELECT key FROM grams WHERE grams MATCH ?1", -1, &gram, nullptr);
    Report("SQLite FTS5 trigram + verification (typo)", Time(cases, [&](const Case& c) {
             std::string q;
             xel::world::FoldName(c.typo, &q);
             if (q.size() < 3) return;
             std::string match;
             for (std::size_t i = 0; i + 3 <= q.size(); ++i) {
               std::string g = q.substr(i, 3);
               if (g.find('"') != std::string::npos) continue;
               match += (match.empty() ? "\"" : " OR \"") + g + "\"";
             }
             sqlite3_bind_text(gram, 1, match.c_str(), -1, SQLITE_TRANSIENT);
             int hits = 0;
             while (sqlite3_step(gram) == SQLITE_ROW) {
               const char* k = reinterpret_cast<const char*>(sqlite3_column_text(gram, 0));
               if (k != nullptr && xel::world::EditDistance(q, k) <= 2) ++hits;
             }
             sqlite3_reset(gram);
             (void)hits;
           }));
    sqlite3_finalize(prefix);
    sqlite3_finalize(gram);
    sqlite3_close(db);
  }
  return 0;
}
