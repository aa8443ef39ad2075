/*
 * Decodes UTF-8 one sequence at a time, accepting only well-formed, shortest-form scalar values;
 * ValidUtf8 walks a text with DecodeRune, advancing by each rune's length and stopping at the
 * first invalid sequence.
 */
#include "pkg/yaml/utf8.h"

namespace yaml {

Rune DecodeRune(std::string_view text, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(text[i]);
  Rune invalid{c, 1, false};
  if (c < 0x80) return {c, 1, true};
  std::size_t len = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  if (len == 0 || i + len > text.size()) return invalid;
  char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (std::size_t k = 1; k < len; ++k) {
    unsigned char cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xC0) != 0x80) return invalid;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // Indexed by sequence length: a two-byte C0 80 decodes to 0, below kMin[2] = 0x80, so it is
  // rejected as overlong.
  static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return invalid;
  return {cp, len, true};
}

bool ValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    Rune r = DecodeRune(text, i);
    if (!r.valid) return false;
    i += r.len;
  }
  return true;
}

}  // namespace yaml
