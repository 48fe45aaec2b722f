// The folded form of a name for the world search: what people type and what
// the index stores meet here. Compatibility forms (full-width letters,
// ligatures, presentation forms) become plain letters, case is folded,
// Latin, Greek and Cyrillic accents and Hebrew and Arabic vowel points are
// dropped, and blanks and punctuation vanish ("Saint-Étienne" and
// "saint etienne" both fold to "saintetienne"). The tables come from the
// Unicode data (scripts/gen_world_fold.py).
#pragma once

#include <string>
#include <string_view>

namespace xel::world {

// Longest folded key kept, in bytes (a longer fold is cut at a character).
inline constexpr std::size_t kMaxKeyBytes = 255;

// Replaces *out with the fold of the UTF-8 text; false (and *out empty)
// when the text is not UTF-8.
bool FoldName(std::string_view utf8, std::string* out);

// Decodes one UTF-8 character at text[*at], advancing *at; -1 (and *at
// one further) for a malformed byte.
int DecodeCharacter(std::string_view text, std::size_t* at);


}  // namespace xel::world
