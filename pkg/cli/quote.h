#pragma once

#include <string>
#include <string_view>

namespace cli {

// Quote returns text in double quotes with backslash escapes for quotes,
// backslashes and characters that are not printable: \a \b \f \n \r \t \v for
// those control characters, \xNN for other bytes below 0x80 and for bytes that
// are not valid UTF-8, \uNNNN or \UNNNNNNNN for other non-printable characters.
// Printable means letters, marks, numbers, punctuation, symbols and the ASCII
// space; other spaces, format and private-use characters are escaped.
std::string Quote(std::string_view text);

// DecodeRune reads one UTF-8 encoded character at text[pos]. It returns the
// character and the number of bytes it occupies; an invalid or truncated
// sequence gives U+FFFD and a size of 1.
struct Rune {
  char32_t value;
  std::size_t size;
};
Rune DecodeRune(std::string_view text, std::size_t pos);

// The number of characters (code points, invalid bytes counting as one each).
std::size_t RuneCount(std::string_view text);

}  // namespace cli
