#include "pkg/yaml/writer.h"

#include <re2/re2.h>

#include <cstdio>

#include "pkg/text/utf8.h"
#include "pkg/yaml/base64.h"
#include "pkg/yaml/resolve.h"

namespace yaml {
namespace {

// Typed by our reader, or by a reader that follows the YAML 1.1 type
// definitions (which also type base-60 numbers, timestamps, "1_" and
// "1.2.3"; a float needs a digit, so "." and "..." stay text); anything else
// may be written plain.
bool LooksTyped(std::string_view text) {
  if (ResolvePlain(text).kind != Kind::kText) return true;
  static const RE2 kTyped(
      // int
      "[-+]?0b[0-1_]+|[-+]?0[0-7_]+|[-+]?(0|[1-9][0-9_]*)|[-+]?0x[0-9a-fA-F_]+"
      "|[-+]?[1-9][0-9_]*(:[0-5]?[0-9])+"
      // float
      "|[-+]?([0-9][0-9_]*\\.[0-9.]*|\\.[0-9][0-9.]*)([eE][-+][0-9]+)?|[-+]?[0-9][0-9_]*(:[0-5]?[0-9])+\\.[0-"
      "9_]*"
      "|[-+]?\\.(inf|Inf|INF)|\\.(nan|NaN|NAN)"
      // timestamp
      "|[0-9]{4}-[0-9]{2}-[0-9]{2}"
      "|[0-9]{4}-[0-9]{1,2}-[0-9]{1,2}([Tt]|[ \\t]+)[0-9]{1,2}:[0-9]{2}:[0-9]{2}(\\.[0-9]*)?"
      "([ \\t]*(Z|[-+][0-9]{1,2}(:[0-9]{2})?))?"
      // value and merge keys
      "|=|<<");
  return RE2::FullMatch(re2::StringPiece(text.data(), text.size()), kTyped);
}

// Characters that cannot stand in a scalar as they are: they break the
// line, are not allowed raw in a YAML stream, or vanish on reading.
bool NeedsEscape(char32_t cp) {
  if (cp < 0x20 || cp == 0x7F) return true;
  if (cp >= 0x80 && cp <= 0x9F) return true;  // C1 controls, NEL included
  return cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF || cp == 0xFFFE || cp == 0xFFFF;
}

bool HasUnprintable(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const text::Rune r = text::DecodeRune(text, i);
    if (NeedsEscape(r.value)) return true;
    i += r.size;
  }
  return false;
}

bool NeedsSingleQuotes(std::string_view text) {
  static constexpr std::string_view kIndicators = "#,[]{}&*!|>'\"%@`";
  if (text.front() == ' ' || text.back() == ' ') return true;
  if (kIndicators.find(text.front()) != std::string_view::npos) return true;
  if ((text.front() == '-' || text.front() == '?' || text.front() == ':') &&
      (text.size() == 1 || text[1] == ' '))
    return true;
  if (text.starts_with("---") || text.starts_with("...")) return true;
  return text.find(": ") != std::string_view::npos || text.back() == ':' ||
         text.find(" #") != std::string_view::npos;
}

std::string DoubleQuoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const text::Rune r = text::DecodeRune(text, i);
    char buf[16];
    if (r.value == '"' || r.value == '\\') {
      out += '\\';
      out += static_cast<char>(r.value);
    } else if (r.value == '\t') {
      out += "\\t";
    } else if (r.value == '\r') {
      out += "\\r";
    } else if (r.value == '\n') {
      out += "\\n";
    } else if (NeedsEscape(r.value)) {
      // YAML's \x, \u and \U all name code points.
      const char* form = r.value < 0x100 ? "\\x%02X" : r.value < 0x10000 ? "\\u%04X" : "\\U%08X";
      std::snprintf(buf, sizeof buf, form, static_cast<unsigned>(r.value));
      out += buf;
    } else {
      out.append(text.substr(i, r.size));
    }
    i += r.size;
  }
  out += '"';
  return out;
}

std::string SingleQuoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  out += '\'';
  return out;
}

}  // namespace

std::string FormatScalar(std::string_view text) {
  if (!text::ValidUTF8(text)) return "!!binary " + Base64Encode(text);
  if (text.empty() || HasUnprintable(text) || LooksTyped(text)) return DoubleQuoted(text);
  if (NeedsSingleQuotes(text)) return SingleQuoted(text);
  return std::string(text);
}

std::string WriteEntries(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) out += FormatScalar(e.key) + ": " + FormatScalar(e.value) + "\n";
  return out;
}

}  // namespace yaml
