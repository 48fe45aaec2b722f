// The exact search of the selected country's cities by name, for the
// library's own readers (the exports GetIndexOfCityA and FindCityA are in
// xelatlas.h).
#pragma once

namespace xel {

// The run of cities of the selected country whose names compare equal to
// key (CompareNames): the search of GetIndexOfCityA(key) finds one, and its
// neighbours are taken while they read and compare equal to key as given.
// [*first, *last], or *first 0 and *last -1 when there is none (no
// selection, no hit). One binary search; a neighbour whose collation prefix
// differs from the key's is not read.
void FindNameRun(const char* key, int* first, int* last);

// The run around city of the names that compare equal to name (the
// record's own name: the records are sorted by that comparison, so its
// equals lie next to it), found without a search, as FindNameRun widens
// its hit. Nothing (*first 0, *last -1) for no selection or a city out of
// range.
void NameRunAround(int city, const char* name, int* first, int* last);

}  // namespace xel
