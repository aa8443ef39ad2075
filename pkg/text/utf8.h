#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The one UTF-8 decoder of the program: quoting, table widths, case folding,
// validation and the JSON and YAML codecs all read characters through it, so
// they agree on what counts as one character.
namespace text {

inline constexpr char32_t kRuneError = 0xFFFD;

struct Rune {
  char32_t value;    // the code point, or U+FFFD for an invalid sequence
  std::size_t size;  // bytes taken: 1 to 4; an invalid sequence takes 1
  bool valid;        // false for an invalid or truncated sequence
};

// Decodes the character that starts at text[pos] (pos < text.size()).
// Overlong forms, surrogates, values past U+10FFFF and sequences cut short
// are invalid: they give U+FFFD and take one byte, so a caller stepping by
// size replaces each bad byte alone.
Rune DecodeRune(std::string_view text, std::size_t pos);

// The number of characters, each invalid byte counting as one.
std::size_t RuneCount(std::string_view text);

// Whether text is well-formed UTF-8 throughout.
bool ValidUTF8(std::string_view text);

// Appends the UTF-8 encoding of r (a code point up to U+10FFFF).
void AppendUTF8(std::string& out, char32_t r);

}  // namespace text
