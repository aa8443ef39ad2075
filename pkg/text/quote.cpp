#include "pkg/text/quote.h"

#include <cstdio>

#include "pkg/text/utf8.h"

namespace text {
namespace {

// Whether a decoded character prints as itself. Control, format, surrogate,
// private-use and non-character code points, and every space except U+0020,
// are escaped so that a quoted value shows what the bytes really are.
bool isPrint(char32_t r) {
  if (r < 0x20 || r == 0x7F) return false;
  if (r < 0x7F) return true;
  if (r >= 0x80 && r <= 0xA0) return false;  // C1 controls and no-break space
  if (r == 0xAD) return false;               // soft hyphen
  if (r == 0x034F || r == 0x061C || r == 0x1680 || r == 0x180E) return false;
  if (r >= 0x2000 && r <= 0x200F) return false;  // spaces, zero-width marks
  if (r >= 0x2028 && r <= 0x202F) return false;  // separators, bidi controls
  if (r >= 0x205F && r <= 0x206F) return false;
  if (r == 0x3000 || r == 0xFEFF) return false;
  if (r >= 0xD800 && r <= 0xDFFF) return false;
  if (r >= 0xE000 && r <= 0xF8FF) return false;  // private use
  if (r >= 0xFDD0 && r <= 0xFDEF) return false;  // non-characters
  if (r >= 0xFFF9 && r <= 0xFFFB) return false;
  if ((r & 0xFFFE) == 0xFFFE) return false;  // U+xFFFE and U+xFFFF in every plane
  if (r >= 0xE0000 && r <= 0xE007F) return false;
  if (r >= 0xF0000) return false;  // private-use planes and beyond
  return true;
}

void appendHex(std::string& out, const char* prefix, unsigned long value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%0*lx", prefix, digits, value);
  out += buf;
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const Rune rune = DecodeRune(text, i);
    const char32_t r = rune.value;
    if (!rune.valid) {
      // A byte that starts no valid character is shown as itself, in hex.
      appendHex(out, "\\x", static_cast<unsigned char>(text[i]), 2);
      i += 1;
      continue;
    }
    i += rune.size;
    if (r == '"' || r == '\\') {
      out += '\\';
      out += static_cast<char>(r);
      continue;
    }
    if (isPrint(r)) {
      AppendUTF8(out, r);
      continue;
    }
    switch (r) {
      case '\a':
        out += "\\a";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\v':
        out += "\\v";
        break;
      default:
        if (r < 0x80) {
          appendHex(out, "\\x", r, 2);
        } else if (r < 0x10000) {
          appendHex(out, "\\u", r, 4);
        } else {
          appendHex(out, "\\U", r, 8);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace text
