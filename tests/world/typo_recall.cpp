// One-letter typos of places of 10,000 people or more and where the world
// search's suggestions put the place: the place itself among the first five
// for at least 98% of them, and its name first for at least 90% (there a
// more populous place of the same name counts: no typo tells places of one
// name apart; the share of typos that put the place itself first is
// printed beside it). The typos are a committed list
// (typo_cases.tsv), drawn once from the bundled set with a fixed seed by
// --write: 500 places, each with a dropped, doubled, swapped or replaced
// letter (the four in turn). Prints each typo whose place is not first and
// exits 1 when a share is below its bound or the list does not fit the set.
//
//   typo_recall DATA_DIR CASES_FILE            check
//   typo_recall DATA_DIR CASES_FILE --write    draw the list anew
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "world/world_fold.h"
#include "world/world_index.h"
#include "xelatlas_c.h"

namespace {

constexpr unsigned kSeed = 20261219;
constexpr int kCases = 500;
constexpr long long kLeastPopulation = 10000;
const char* const kKinds[] = {"dropped", "doubled", "swapped", "replaced"};

struct Case {
  int country = 0, city = 0;
  std::string name, kind, typo;
};

std::vector<int> Characters(const std::string& s, std::vector<std::string>* pieces) {
  std::vector<int> out;
  std::size_t at = 0;
  while (at < s.size()) {
    const std::size_t from = at;
    out.push_back(xel::world::DecodeCharacter(s, &at));
    pieces->push_back(s.substr(from, at - from));
  }
  return out;
}

bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0; }

// The name with one letter dropped, doubled, swapped with the next letter or
// replaced by another letter a-z; empty when the name has no room for it.
std::string Typo(const std::string& name, int kind, std::mt19937& random) {
  std::vector<std::string> pieces;
  const std::vector<int> c = Characters(name, &pieces);
  std::vector<std::size_t> letters;
  for (std::size_t i = 0; i < c.size(); ++i) {
    if (IsLetter(c[i]) && (kind != 2 || (i + 1 < c.size() && IsLetter(c[i + 1]) && c[i] != c[i + 1]))) {
      letters.push_back(i);
    }
  }
  if (letters.empty()) return "";
  const std::size_t at = letters[std::uniform_int_distribution<std::size_t>(0, letters.size() - 1)(random)];
  std::vector<std::string> out = pieces;
  if (kind == 0) {
    out.erase(out.begin() + static_cast<long>(at));
  } else if (kind == 1) {
    out.insert(out.begin() + static_cast<long>(at), pieces[at]);
  } else if (kind == 2) {
    std::swap(out[at], out[at + 1]);
  } else {
    char letter;
    do {
      letter = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(random));
    } while (c[at] == letter || c[at] == letter - 32);
    out[at] = std::string(1, letter);
  }
  std::string joined;
  for (const std::string& p : out) joined += p;
  return joined;
}

int Write(const std::string& file) {
  const xel::world::WorldIndex* index = xel::world::CurrentWorldIndex();
  if (index == nullptr) return 2;
  std::vector<std::size_t> eligible;
  for (std::size_t p = 0; p < index->PlaceCount(); ++p) {
    if (index->Place(p).population >= kLeastPopulation) eligible.push_back(p);
  }
  std::mt19937 random(kSeed);
  std::shuffle(eligible.begin(), eligible.end(), random);
  std::ofstream out(file);
  out << "# catalogue index\tcity index\tname\ttypo kind\ttypo (drawn by typo_recall --write, seed " << kSeed
      << ")\n";
  int written = 0;
  for (std::size_t k = 0; k < eligible.size() && written < kCases; ++k) {
    const xel::world::IndexPlace p = index->Place(eligible[k]);
    XelPlace place{};
    place.size = sizeof place;
    if (xel_place_at(p.country, p.mainCity, &place) != 0) continue;
    const int kind = written % 4;
    const std::string typo = Typo(place.city, kind, random);
    std::string folded, original;
    xel::world::FoldName(typo, &folded);
    xel::world::FoldName(place.city, &original);
    if (typo.empty() || folded == original || folded.size() < 3) continue;  // no typo once folded
    out << p.country << '\t' << p.mainCity << '\t' << place.city << '\t' << kKinds[kind] << '\t' << typo << '\n';
    ++written;
  }
  std::printf("%d typos written to %s\n", written, file.c_str());
  return written == kCases ? 0 : 1;
}

int Check(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  int cases = 0, first = 0, five = 0, placeFirst = 0, placeFive = 0, stale = 0, sameNameFirst = 0, otherNameFirst = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Case c;
    std::string country, city;
    std::getline(fields, country, '\t');
    std::getline(fields, city, '\t');
    std::getline(fields, c.name, '\t');
    std::getline(fields, c.kind, '\t');
    std::getline(fields, c.typo, '\t');
    c.country = std::atoi(country.c_str());
    c.city = std::atoi(city.c_str());
    ++cases;
    XelPlace place{};
    place.size = sizeof place;
    if (xel_place_at(c.country, c.city, &place) != 0 || c.name != place.city) {
      std::printf("not in this set: %s (%d, %d)\n", c.name.c_str(), c.country, c.city);
      ++stale;
      continue;
    }
    XelWorldMatch out[5];
    for (auto& m : out) m.size = sizeof m;
    const int n = xel_world_suggest(c.typo.c_str(), nullptr, out, 5);
    // Places of one name are told apart by population alone, whatever was
    // typed ("San Juan" of Costa Rica after the larger ones): for the first
    // place, a suggestion of the place's own name, in another place of that
    // name, counts as finding it; the first five must hold the place itself.
    std::string wanted, shown;
    xel::world::FoldName(c.name, &wanted);
    int rank = 0, placeRank = 0;
    for (int i = 0; i < n && i < 5; ++i) {
      const bool same = out[i].place.countryIndex == c.country && out[i].place.cityIndex == c.city;
      xel::world::FoldName(out[i].place.city, &shown);
      if (rank == 0 && (same || shown == wanted)) rank = i + 1;
      if (placeRank == 0 && same) placeRank = i + 1;
    }
    first += rank == 1 ? 1 : 0;
    five += rank >= 1 ? 1 : 0;
    placeFirst += placeRank == 1 ? 1 : 0;
    placeFive += placeRank >= 1 ? 1 : 0;
    if (placeRank != 1) {
      // What came first instead: a more populous place of the same name
      // (which no typo tells apart), or another name.
      const bool sameName = rank == 1;
      (sameName ? sameNameFirst : otherNameFirst) += 1;
      const std::string firstShown =
          n > 0 ? std::string(out[0].place.city) + ", " + out[0].place.country : std::string("nothing");
      std::printf("%-8s %-28s for %-28s %s: %s; first %s (%s)\n", c.kind.c_str(), c.typo.c_str(), c.name.c_str(),
                  place.country, placeRank == 0 ? "not among the first five" : ("at " + std::to_string(placeRank)).c_str(),
                  firstShown.c_str(), sameName ? "its name" : "another name");
    }
  }
  auto share = [cases](int n) { return cases > 0 ? 100.0 * n / cases : 0.0; };
  std::printf("%d typos: the place itself first for %d (%.1f%%), among the first five for %d (%.1f%%); the "
              "place's name first for %d (%.1f%%), among the first five for %d (%.1f%%)\n",
              cases, placeFirst, share(placeFirst), placeFive, share(placeFive), first, share(first), five,
              share(five));
  std::printf("of the %d whose place is not first: a place of the same name first for %d, another name for %d\n",
              sameNameFirst + otherNameFirst, sameNameFirst, otherNameFirst);
  if (cases != kCases || stale > 0) return 1;
  return share(placeFive) >= 98.0 && share(first) >= 90.0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--write") != 0)) {
    std::fprintf(stderr, "usage: typo_recall DATA_DIR CASES_FILE [--write]\n");
    return 2;
  }
  std::string dir = argv[1];
  if (dir.back() != '/') dir += '/';
  if (xel_set_paths(dir.c_str(), "") <= 0) {
    std::fprintf(stderr, "no data set in %s\n", dir.c_str());
    return 2;
  }
  return argc == 4 ? Write(argv[2]) : Check(argv[2]);
}
