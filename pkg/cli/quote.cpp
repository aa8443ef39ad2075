/*
 * Decodes UTF-8 one character at a time, and on that decoder builds a quoted, escaped rendering of
 * text and a character count. Quote walks the bytes with DecodeRune and writes invalid bytes as
 * \xNN. It escapes quotes and backslashes, copies characters that isPrint accepts back as UTF-8,
 * and gives the rest either a short escape or a hex escape sized to the code point.
 */
#include "pkg/cli/quote.h"

#include <cstdio>

namespace cli {
namespace {

constexpr char32_t kRuneError = 0xFFFD;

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
  // Masking the low bit catches both values: U+1FFFE & 0xFFFE is 0xFFFE, so U+1FFFE and U+1FFFF
  // are escaped, as are U+FFFE and U+FFFF.
  if ((r & 0xFFFE) == 0xFFFE) return false;  // U+xFFFE and U+xFFFF in every plane
  if (r >= 0xE0000 && r <= 0xE007F) return false;
  if (r >= 0xF0000) return false;  // private-use planes and beyond
  return true;
}

// Encodes r in one to four bytes, with the lead byte carrying the length; Quote only passes values
// that DecodeRune produced, which are at most U+10FFFF and never surrogates.
void appendUtf8(std::string& out, char32_t r) {
  if (r < 0x80) {
    out += static_cast<char>(r);
  } else if (r < 0x800) {
    out += static_cast<char>(0xC0 | (r >> 6));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else if (r < 0x10000) {
    out += static_cast<char>(0xE0 | (r >> 12));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (r >> 18));
    out += static_cast<char>(0x80 | ((r >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((r >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (r & 0x3F));
  }
}

void appendHex(std::string& out, const char* prefix, unsigned long value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%0*lx", prefix, digits, value);
  out += buf;
}

}  // namespace

Rune DecodeRune(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return {b0, 1};
  std::size_t need;
  char32_t r;
  char32_t min;
  // 0xC0 and 0xC1 fall through to the invalid branch, because any two-byte form they start would
  // be overlong.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, r = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2, r = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, r = b0 & 0x07, min = 0x10000;
  } else {
    return {kRuneError, 1};
  }
  // pos + need is the index of the last continuation byte, which must exist: "\xC3" alone at the
  // end gives 0 + 1 >= 1, so it counts as truncated.
  if (pos + need >= text.size()) return {kRuneError, 1};  // truncated
  for (std::size_t i = 1; i <= need; ++i) {
    const unsigned char b = byte(pos + i);
    if ((b & 0xC0) != 0x80) return {kRuneError, 1};
    r = (r << 6) | (b & 0x3F);
  }
  // Rejects overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and
  // surrogates.
  if (r < min || r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) return {kRuneError, 1};
  return {r, need + 1};
}

std::size_t RuneCount(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size(); i += DecodeRune(text, i).size) ++n;
  return n;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const Rune rune = DecodeRune(text, i);
    const char32_t r = rune.value;
    // The size check tells a bad byte from a real U+FFFD in the text; the real one decodes with
    // size 3 and prints as itself.
    if (rune.size == 1 && r == kRuneError) {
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
      appendUtf8(out, r);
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

}  // namespace cli
