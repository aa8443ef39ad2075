/*
 * Turns wire records, free-form JSON values and optional lists into JSON text, either compact or
 * indented. MarshalJSON and MarshalIndentJSON each make a JSONWriter and pass the value to an
 * overloaded WriteValue, which recurses through the data. Records walk their RecordFields table in
 * order and skip omit-marked members whose values count as empty; lists become arrays, free-form
 * objects become objects, and absent optionals become null. JSONWriter appends every token to one
 * string and keeps a stack of per-container "filled" flags, so Key or Element must come before
 * each member or element to place commas and line breaks.
 */
#include "omx-client/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

#include "omx-client/codec.h"
#include "pkg/text/utf8.h"

namespace omx {

// Walks s one byte at a time. ASCII bytes go through the switch, and a byte of 0x80 or above
// starts a UTF-8 sequence that DecodeRune reads as a whole and that is copied unchanged unless it
// is U+2028 or U+2029.
void AppendJSONString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      // The decoded size tells how far to advance, so a multi-byte character is never split across
      // two loop turns.
      const text::Rune r = text::DecodeRune(s, i);
      if (!r.valid) {
        out += "\\ufffd";  // the bad byte alone; what follows is read afresh
        i += r.size;
        continue;
      }
      const std::size_t n = r.size;
      const std::string_view seq = s.substr(i, n);
      // Line and paragraph separators end a statement in JavaScript; escape them.
      if (seq == "\xE2\x80\xA8") {
        out += "\\u2028";
      } else if (seq == "\xE2\x80\xA9") {
        out += "\\u2029";
      } else {
        out += seq;
      }
      i += n;
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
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
      default:
        if (c < 0x20 || c == '<' || c == '>' || c == '&') {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

// Splits the shortest scientific form into a digit string and an exponent, then lays them out
// again. For example, 1234.5 gives "1.2345e+03", which becomes digits "12345" and exponent 3;
// whole is 4, so the output is "1234.5".
void JSONWriter::Number(double v) {
  if (!std::isfinite(v)) {
    Null();
    return;
  }
  // The shortest digits that read back as v, from which both layouts are built.
  std::array<char, 64> buf;
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::scientific);
  // Nothing has been appended yet at this point (not even the sign), so writing null leaves no
  // partial number behind.
  if (ec != std::errc()) {
    Null();
    return;
  }
  std::string_view sci(buf.data(), end - buf.data());
  const bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  const std::size_t e = sci.find('e');
  std::string digits(sci.substr(0, e));
  // A single-digit mantissa such as "1e+21" has no decimal point, so nothing is erased.
  if (digits.size() > 1) digits.erase(1, 1);  // drop the decimal point
  int exponent = 0;
  // std::from_chars does not accept a leading '+', so the sign after 'e' is stepped over before
  // parsing.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);

  if (negative) out_ += '-';
  const double magnitude = std::fabs(v);
  // Zero is kept out of exponent form so that it is written as "0" by the last branch. For
  // example, 1e21 gives digits "1" and exponent 21 and is written as "1e+21".
  if (magnitude != 0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
    // d[.ddd]e±x, the exponent without leading zeros.
    out_ += digits[0];
    if (digits.size() > 1) {
      out_ += '.';
      out_.append(digits, 1);
    }
    out_ += exponent < 0 ? "e-" : "e+";
    // std::to_string writes the exponent without the padding that to_chars adds, so "e+06" from
    // to_chars comes out as "e+6".
    out_ += std::to_string(exponent < 0 ? -exponent : exponent);
  } else if (exponent < 0) {
    // Example: 0.00012 gives "1.2e-04", which is digits "12" and exponent -4, so three zeros
    // follow "0." and the result is "0.00012".
    out_ += "0.";
    out_.append(static_cast<std::size_t>(-exponent - 1), '0');
    out_ += digits;
  } else {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    // Example: 100 gives digits "1" and exponent 2, so whole is 3 and two zeros are padded to give
    // "100".
    if (digits.size() <= whole) {
      out_ += digits;
      out_.append(whole - digits.size(), '0');
    } else {
      out_.append(digits, 0, whole);
      out_ += '.';
      out_.append(digits, whole);
    }
  }
}

void JSONWriter::Key(std::string_view key) {
  // Separate places the comma and line break before the key, so the value that follows must not
  // call Element.
  Separate();
  String(key);
  out_ += indent_ ? ": " : ":";
}

void JSONWriter::Open(char bracket) {
  out_ += bracket;
  // A new container starts unfilled, so its first member gets no comma.
  filled_.push_back(false);
}

void JSONWriter::Close(char bracket) {
  const bool filled = !filled_.empty() && filled_.back();
  // The flag is popped before NewLine, so the closing bracket is indented one level less than the
  // members. An empty container closes straight away as "{}" or "[]".
  if (!filled_.empty()) filled_.pop_back();
  if (filled) NewLine();
  out_ += bracket;
}

void JSONWriter::Separate() {
  // A value at the top level has no container around it and needs no separator.
  if (filled_.empty()) return;
  if (filled_.back()) out_ += ',';
  filled_.back() = true;
  NewLine();
}

void JSONWriter::NewLine() {
  if (!indent_) return;
  out_ += '\n';
  // The indent is four spaces for each open container, so a member two levels deep starts on a new
  // line after 8 spaces.
  out_.append(4 * filled_.size(), ' ');
}

namespace {

// The value writers call one another through templates, so all are declared first.
void WriteValue(JSONWriter& w, const std::string& v);
void WriteValue(JSONWriter& w, std::int32_t v);
void WriteValue(JSONWriter& w, bool v);
void WriteValue(JSONWriter& w, const JSONValue& v);
void WriteValue(JSONWriter& w, const FreeFormObject& v);
template <class T>
void WriteValue(JSONWriter& w, const std::optional<std::vector<T>>& list);
template <WireRecord R>
void WriteValue(JSONWriter& w, const R& record);

// What the omit mark treats as empty. A nested record never is.
bool IsEmpty(const std::string& v) { return v.empty(); }
// An omit-marked integer is dropped when it is 0, and an omit-marked bool is dropped when it is
// false. JSON output therefore cannot carry an explicit 0 or false for such members.
bool IsEmpty(std::int32_t v) { return v == 0; }
bool IsEmpty(bool v) { return !v; }
template <class T>
bool IsEmpty(const std::optional<std::vector<T>>& list) {
  return !list || list->empty();
}
template <WireRecord R>
bool IsEmpty(const R&) {
  return false;
}

void WriteValue(JSONWriter& w, const std::string& v) { w.String(v); }
void WriteValue(JSONWriter& w, std::int32_t v) { w.Int(v); }
void WriteValue(JSONWriter& w, bool v) { w.Bool(v); }

// Each kind goes to the matching writer, and arrays and objects recurse. Object members are
// written in the order they are stored, with no sorting here.
void WriteValue(JSONWriter& w, const JSONValue& v) {
  switch (v.kind) {
    case JSONValue::Kind::Null:
      w.Null();
      break;
    case JSONValue::Kind::Bool:
      w.Bool(v.boolean);
      break;
    case JSONValue::Kind::Number:
      w.Number(v.number);
      break;
    case JSONValue::Kind::String:
      w.String(v.string);
      break;
    case JSONValue::Kind::Array:
      w.BeginArray();
      for (const JSONValue& element : v.array) {
        w.Element();
        WriteValue(w, element);
      }
      w.EndArray();
      break;
    case JSONValue::Kind::Object:
      w.BeginObject();
      for (const JSONMember& member : v.object) {
        w.Key(member.key);
        WriteValue(w, member.value);
      }
      w.EndObject();
      break;
  }
}

void WriteValue(JSONWriter& w, const FreeFormObject& v) {
  // An absent object is written as null. A present one comes out in ascending key order because
  // std::map iterates that way.
  if (!v) {
    w.Null();
    return;
  }
  w.BeginObject();
  for (const auto& [key, value] : *v) {
    w.Key(key);
    WriteValue(w, value);
  }
  w.EndObject();
}

template <class T>
void WriteValue(JSONWriter& w, const std::optional<std::vector<T>>& list) {
  // An absent list is written as null, while a present empty list is written as []. Omitting
  // either one is decided only by the record writer.
  if (!list) {
    w.Null();
    return;
  }
  w.BeginArray();
  for (const T& element : *list) {
    w.Element();
    WriteValue(w, element);
  }
  w.EndArray();
}

template <WireRecord R>
void WriteValue(JSONWriter& w, const R& record) {
  w.BeginObject();
  // std::apply unpacks the fields tuple, and the fold calls member once for each entry in tuple
  // order, so JSON member order always matches the table.
  std::apply(
      [&](const auto&... field) {
        auto member = [&](const auto& f) {
          const auto& value = record.*(f.member);
          // A skipped member writes nothing at all, not even a separator, because the comma is
          // placed by Key.
          if (f.omitEmpty && IsEmpty(value)) return;
          w.Key(f.key);
          WriteValue(w, value);
        };
        (member(field), ...);
      },
      RecordFields<R>::fields);
  w.EndObject();
}

}  // namespace

template <class T>
std::string MarshalJSON(const T& value) {
  JSONWriter w(false);
  // The value is written into the writer's buffer, and Take then moves that buffer out as the
  // result.
  WriteValue(w, value);
  return w.Take();
}

template <class T>
std::string MarshalIndentJSON(const T& value) {
  JSONWriter w(true);
  WriteValue(w, value);
  return w.Take();
}

// The templates are defined only in this file, so each type listed by OMX_CODEC_TYPES is
// instantiated here. Without this, calls from other files would fail to link.
#define OMX_DEFINE_WRITERS(T)                    \
  template std::string MarshalJSON<T>(const T&); \
  template std::string MarshalIndentJSON<T>(const T&);
OMX_CODEC_TYPES(OMX_DEFINE_WRITERS)
#undef OMX_DEFINE_WRITERS

}  // namespace omx
