/*
 * Quotes text for messages, one decoded character at a time. Quotes and backslashes get a
 * backslash, printable characters are copied as their original bytes, and named controls get their
 * short escape. Every other character gets a hex escape sized by its code point. Every branch
 * advances by the decoder's length.
 */
#include "pkg/yaml/quote.h"

#include <cstdio>

#include "pkg/yaml/utf8.h"

namespace yaml {
namespace {

// Characters beyond ASCII that take no visible room: controls, unusual
// spaces, separators, zero-width and direction marks, non-characters.
bool Prints(char32_t cp) {
  // C0 controls and DEL never print, and the rest of ASCII always does, so ordinary text needs
  // only these first two tests.
  if (cp < 0x20 || cp == 0x7F) return false;
  if (cp < 0x7F) return true;
  // ASCII is settled by now, so this covers the C1 controls through the no-break space.
  if (cp <= 0xA0 || cp == 0xAD || cp == 0x1680) return false;
  if ((cp >= 0x2000 && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F))
    return false;
  if (cp == 0x3000 || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB) || cp == 0xFFFE || cp == 0xFFFF)
    return false;
  return true;
}

void AppendHex(std::string& out, const char* prefix, unsigned value, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%s%0*x", prefix, width, value);
  out += buf;
}

}  // namespace

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    Rune r = DecodeRune(text, i);
    if (!r.valid) {
      AppendHex(out, "\\x", static_cast<unsigned>(r.cp), 2);
    } else if (r.cp == '"' || r.cp == '\\') {
      out += '\\';
      out += static_cast<char>(r.cp);
    } else if (Prints(r.cp)) {
      out.append(text.substr(i, r.len));
    } else {
      switch (r.cp) {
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
          if (r.cp < 0x80) {
            AppendHex(out, "\\x", static_cast<unsigned>(r.cp), 2);
          } else if (r.cp < 0x10000) {
            AppendHex(out, "\\u", static_cast<unsigned>(r.cp), 4);
          } else {
            AppendHex(out, "\\U", static_cast<unsigned>(r.cp), 8);
          }
      }
    }
    i += r.len;
  }
  out += '"';
  return out;
}

}  // namespace yaml
