// Reading wire records from JSON. simdjson's DOM parser validates the whole document
// first (so a syntax error anywhere fails the read, and nesting is bounded by its depth
// limit); the records are then filled from the parsed tree by walking their field
// tables, whose nesting is fixed by the types.
#include <simdjson.h>

#include <map>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "omx-client/codec.h"
#include "omx-client/field_lookup.h"
#include "pkg/text/utf8.h"

namespace omx {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

int HexValue(std::string_view s, std::size_t i) {
  if (i + 4 > s.size()) return -1;
  int v = 0;
  for (std::size_t k = i; k < i + 4; ++k) {
    const char c = s[k];
    int d;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return -1;
    }
    v = v * 16 + d;
  }
  return v;
}

bool IsNumberByte(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// Integer literals from 19 digits on may not fit simdjson's 64-bit integers, which it
// then rejects although they are valid JSON. Such a literal is given a fraction so that
// it reads as a double, as a generic JSON decoder takes it; no int32 field can hold it
// either way.
void AppendNumber(std::string& out, std::string_view token) {
  out.append(token);
  const std::string_view digits = token.substr(token[0] == '-' ? 1 : 0);
  if (digits.size() < 19) return;
  for (char c : digits) {
    if (c < '0' || c > '9') return;
  }
  out += ".0";
}

// simdjson rejects ill-formed UTF-8, \u escapes of unpaired surrogates and very long
// integers, which a lenient reader takes as U+FFFD, U+FFFD and a double. So first
// replace each byte that is not part of well-formed UTF-8 with U+FFFD, each unpaired
// surrogate escape inside a string with \ufffd, and give long integer literals a
// fraction. Anything else is copied as it is and left to the parser to judge; none of
// these rewrites turns invalid JSON into valid JSON.
std::string PrepareInput(std::string_view in) {
  std::string out;
  out.reserve(in.size() + simdjson::SIMDJSON_PADDING);
  bool inString = false;
  std::size_t i = 0;
  while (i < in.size()) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (c >= 0x80) {
      const text::Rune r = text::DecodeRune(in, i);
      if (r.valid) {
        out.append(in.substr(i, r.size));
      } else {
        out += "\xEF\xBF\xBD";  // the bad byte alone; what follows is read afresh
      }
      i += r.size;
      continue;
    }
    if (!inString && (c == '-' || (c >= '0' && c <= '9'))) {
      std::size_t end = i;
      while (end < in.size() && IsNumberByte(in[end])) ++end;
      AppendNumber(out, in.substr(i, end - i));
      i = end;
      continue;
    }
    if (c == '"') {
      inString = !inString;
    } else if (inString && c == '\\' && i + 1 < in.size()) {
      const char next = in[i + 1];
      if (next == 'u') {
        const int unit = HexValue(in, i + 2);
        if (unit >= 0xD800 && unit <= 0xDFFF) {
          const bool pairs = unit <= 0xDBFF && i + 8 <= in.size() && in[i + 6] == '\\' && in[i + 7] == 'u' &&
                             HexValue(in, i + 8) >= 0xDC00 && HexValue(in, i + 8) <= 0xDFFF;
          if (pairs) {
            out.append(in.substr(i, 12));
            i += 12;
          } else {
            out += "\\ufffd";
            i += 6;
          }
          continue;
        }
      }
      // Copy an escape whole so that an escaped quote does not end the string.
      if (static_cast<unsigned char>(next) < 0x80) {
        out.append(in.substr(i, 2));
        i += 2;
        continue;
      }
    }
    out += static_cast<char>(c);
    ++i;
  }
  return out;
}

// Where a value sits, for messages: the outermost record's name, then the JSON keys.
// Built as a chain on the stack and rendered only when a message needs it.
struct Path {
  const Path* parent;
  std::string_view part;
};

std::string Render(const Path* path) {
  std::vector<std::string_view> parts;
  for (const Path* p = path; p; p = p->parent) parts.push_back(p->part);
  std::string text;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!text.empty()) text += '.';
    text += *it;
  }
  return text;
}

const char* KindName(element_type type) {
  switch (type) {
    case element_type::ARRAY:
      return "array";
    case element_type::OBJECT:
      return "object";
    case element_type::INT64:
    case element_type::UINT64:
    case element_type::DOUBLE:
      return "number";
    case element_type::STRING:
      return "string";
    case element_type::BOOL:
      return "bool";
    case element_type::NULL_VALUE:
      return "null";
  }
  return "value";
}

template <class T>
struct TypeName;
template <>
struct TypeName<std::string> {
  static std::string Get() { return "string"; }
};
template <>
struct TypeName<std::int32_t> {
  static std::string Get() { return "int32"; }
};
template <>
struct TypeName<bool> {
  static std::string Get() { return "bool"; }
};
template <>
struct TypeName<FreeFormObject> {
  static std::string Get() { return "FreeFormObject"; }
};
template <class T>
struct TypeName<std::optional<std::vector<T>>> {
  static std::string Get() { return "[]" + TypeName<T>::Get(); }
};
template <WireRecord R>
struct TypeName<R> {
  static std::string Get() { return std::string(RecordFields<R>::name); }
};

// Keeps the first type mismatch; reading goes on so that the other members still fill.
class Reader {
 public:
  template <class T>
  void Mismatch(element value, const Path* path) {
    if (err_) return;
    const std::string where = path ? "field " + Render(path) : "value";
    err_ = errors::New(std::string("json: cannot unmarshal ") + KindName(value.type()) + " into " + where +
                       " of type " + TypeName<T>::Get());
  }
  errors::Error Result() const { return err_; }

 private:
  errors::Error err_;
};

// Each reader is called with a non-null value; null means "missing" and is skipped by
// the caller. All are declared first because they call one another.
void Read(Reader& r, element value, std::string& out, const Path* path);
void Read(Reader& r, element value, std::int32_t& out, const Path* path);
void Read(Reader& r, element value, bool& out, const Path* path);
void Read(Reader& r, element value, JSONValue& out, const Path* path);
void Read(Reader& r, element value, FreeFormObject& out, const Path* path);
template <class T>
void Read(Reader& r, element value, std::optional<std::vector<T>>& out, const Path* path);
template <WireRecord R>
void Read(Reader& r, element value, R& out, const Path* path);

void Read(Reader& r, element value, std::string& out, const Path* path) {
  std::string_view text;
  if (value.get_string().get(text)) return r.Mismatch<std::string>(value, path);
  out.assign(text);
}

void Read(Reader& r, element value, std::int32_t& out, const Path* path) {
  // Only a plain integer fits: simdjson types fractions and exponents as doubles, and
  // integers beyond the int64 range as unsigned.
  std::int64_t number;
  if (value.type() != element_type::INT64 || value.get_int64().get(number) || number < INT32_MIN ||
      number > INT32_MAX) {
    return r.Mismatch<std::int32_t>(value, path);
  }
  out = static_cast<std::int32_t>(number);
}

void Read(Reader& r, element value, bool& out, const Path* path) {
  bool flag;
  if (value.get_bool().get(flag)) return r.Mismatch<bool>(value, path);
  out = flag;
}

// Depth is bounded by the parser's nesting limit. Each accessor below matches the
// element's type, so none of them fails.
void Read(Reader& r, element value, JSONValue& out, const Path* path) {
  out = JSONValue{};
  bool flag;
  double number;
  std::string_view text;
  simdjson::dom::array array;
  simdjson::dom::object object;
  if (value.get_bool().get(flag) == simdjson::SUCCESS) {
    out.kind = JSONValue::Kind::Bool;
    out.boolean = flag;
  } else if (value.is_number() && value.get_double().get(number) == simdjson::SUCCESS) {
    out.kind = JSONValue::Kind::Number;
    out.number = number;
  } else if (value.get_string().get(text) == simdjson::SUCCESS) {
    out.kind = JSONValue::Kind::String;
    out.string.assign(text);
  } else if (value.get_array().get(array) == simdjson::SUCCESS) {
    out.kind = JSONValue::Kind::Array;
    for (element item : array) {
      out.array.emplace_back();
      Read(r, item, out.array.back(), path);
    }
  } else if (value.get_object().get(object) == simdjson::SUCCESS) {
    out.kind = JSONValue::Kind::Object;
    // A later duplicate wins; members end up in key order.
    std::map<std::string_view, element> members;
    for (auto member : object) members.insert_or_assign(member.key, member.value);
    for (const auto& [key, item] : members) {
      out.object.push_back(JSONMember{std::string(key), {}});
      Read(r, item, out.object.back().value, path);
    }
  }
}

void Read(Reader& r, element value, FreeFormObject& out, const Path* path) {
  simdjson::dom::object object;
  if (value.get_object().get(object)) return r.Mismatch<FreeFormObject>(value, path);
  if (!out) out.emplace();
  for (auto member : object) Read(r, member.value, (*out)[std::string(member.key)], path);
}

template <class T>
void Read(Reader& r, element value, std::optional<std::vector<T>>& out, const Path* path) {
  simdjson::dom::array array;
  if (value.get_array().get(array)) return r.Mismatch<std::optional<std::vector<T>>>(value, path);
  out.emplace();
  // Every element becomes one entry, so size the list once: growing it step by step
  // would briefly hold the old and the new storage of a large listing together.
  out->reserve(array.size());
  for (element item : array) {
    out->emplace_back();
    if (!item.is_null()) Read(r, item, out->back(), path);
  }
}

template <WireRecord R>
void Read(Reader& r, element value, R& out, const Path* path) {
  simdjson::dom::object object;
  if (value.get_object().get(object)) return r.Mismatch<R>(value, path);
  const Path self{nullptr, RecordFields<R>::name};
  const Path* base = path ? path : &self;
  for (auto member : object) {
    if (member.value.is_null()) continue;
    VisitFieldByKey<R>(member.key, [&](const auto& field) {
      const Path here{base, field.key};
      Read(r, member.value, out.*(field.member), &here);
    });
  }
}

}  // namespace

template <class T>
errors::Error UnmarshalJSON(std::string_view data, T& out) {
  try {
    simdjson::dom::parser parser;
    element root;
    {
      // The parsed document holds its own copy of every string, so the prepared text
      // goes before the records are filled: a large body is not held three times over.
      const std::string text = PrepareInput(data);
      if (auto code = parser.parse(text).get(root)) {
        if (code == simdjson::EMPTY) return errors::New("unexpected end of JSON input");
        return errors::New(std::string("json: syntax error: ") + simdjson::error_message(code));
      }
    }
    if (root.is_null()) return {};
    Reader reader;
    Read(reader, root, out, nullptr);
    return reader.Result();
  } catch (const std::bad_alloc&) {
    return errors::New("json: out of memory while reading the document");
  }
}

#define OMX_DEFINE_JSON_READER(T) template errors::Error UnmarshalJSON<T>(std::string_view, T&);
OMX_CODEC_TYPES(OMX_DEFINE_JSON_READER)
#undef OMX_DEFINE_JSON_READER

}  // namespace omx
