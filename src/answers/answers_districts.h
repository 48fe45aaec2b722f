// A place's own districts: records that the name comparison takes for the
// place's name only because it stops at a parenthesis ("Zürich (Kreis 11)",
// "Zürich (Kreis 3) / Alt-Wiedikon" for Zürich) and that lie within
// kDistrictKilometres of it. They are parts of the place, not other places
// of its name; their full names still find them.
#pragma once

namespace xel::answers {

inline constexpr double kDistrictKilometres = 10.0;

// Whether record `other` of the selected entry is a district of record
// `place`: place's name is whole (no qualifier of its own), other's name is
// place's name followed by a parenthesised qualifier, and the two lie
// within kDistrictKilometres. False when either record cannot be read.
bool IsOwnDistrict(int place, int other);

// The records of [first, last] that are districts of `place` (none when
// place's name carries a qualifier of its own).
int OwnDistrictCount(int place, int first, int last);

}  // namespace xel::answers
