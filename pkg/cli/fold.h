#pragma once

#include <string_view>

namespace cli {

// EqualFold reports whether a and b are the same text under simple case
// folding, so "CLUSTER" equals "cluster" and the Kelvin sign equals "k".
// Folding covers ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic, which
// is every script a command name of this program can be written in.
bool EqualFold(std::string_view a, std::string_view b);

// FoldRune maps a character to the one representative of its case class.
char32_t FoldRune(char32_t r);

}  // namespace cli
