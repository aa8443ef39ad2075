#pragma once

#include <cstddef>
#include <string_view>

// Just enough UTF-8 decoding for quoting and validity checks.
namespace yaml {

struct Rune {
  char32_t cp = 0;      // the code point; for an invalid byte, that byte
  std::size_t len = 1;  // bytes taken
  bool valid = false;
};

// Decodes the sequence starting at text[i] (i < text.size()). Overlong forms,
// surrogates and values past U+10FFFF are invalid; an invalid sequence takes
// one byte.
Rune DecodeRune(std::string_view text, std::size_t i);

bool ValidUtf8(std::string_view text);

}  // namespace yaml
