#pragma once

#include <string>
#include <string_view>

namespace text {

// Quote returns text in double quotes with backslash escapes for quotes,
// backslashes and characters that are not printable: \a \b \f \n \r \t \v for
// those control characters, \xNN for other bytes below 0x80 and for bytes that
// are not valid UTF-8, \uNNNN or \UNNNNNNNN for other non-printable characters.
// Printable means letters, marks, numbers, punctuation, symbols and the ASCII
// space; other spaces, format and private-use characters are escaped.
std::string Quote(std::string_view text);

}  // namespace text
