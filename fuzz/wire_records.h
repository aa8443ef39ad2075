#pragma once

// Helpers the codec fuzzers share: every wire type behind one selector byte, records
// built from fuzz bytes, and the oracle for "what the JSON writer and reader together
// should give back". The oracle is written from the wire rules on its own (it does not
// reuse the codec's helpers), so a fault shared by both would still show.

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "omx-client/codec.h"
#include "omx-client/models.h"

namespace fuzzing {

// Longest string a generated record holds; long enough for every escape form.
inline constexpr std::size_t kMaxText = 64;
// Lists and objects stay small so that one input builds many different records.
inline constexpr int kMaxItems = 4;
inline constexpr int kMaxDepth = 4;

// Each byte that does not start a well-formed UTF-8 sequence (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF, nothing cut short) becomes U+FFFD.
inline std::string WellFormedUTF8(std::string_view s) {
  std::string out;
  std::size_t i = 0;
  auto byte = [&](std::size_t k) -> unsigned {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0x100u;
  };
  auto tail = [](unsigned b) { return b >= 0x80 && b <= 0xBF; };
  while (i < s.size()) {
    const unsigned b0 = byte(0);
    std::size_t n = 0;
    if (b0 < 0x80) {
      n = 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      n = tail(byte(1)) ? 2 : 0;
    } else if (b0 == 0xE0) {
      n = byte(1) >= 0xA0 && byte(1) <= 0xBF && tail(byte(2)) ? 3 : 0;
    } else if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF) {
      n = tail(byte(1)) && tail(byte(2)) ? 3 : 0;
    } else if (b0 == 0xED) {
      n = byte(1) >= 0x80 && byte(1) <= 0x9F && tail(byte(2)) ? 3 : 0;
    } else if (b0 == 0xF0) {
      n = byte(1) >= 0x90 && byte(1) <= 0xBF && tail(byte(2)) && tail(byte(3)) ? 4 : 0;
    } else if (b0 >= 0xF1 && b0 <= 0xF3) {
      n = tail(byte(1)) && tail(byte(2)) && tail(byte(3)) ? 4 : 0;
    } else if (b0 == 0xF4) {
      n = byte(1) >= 0x80 && byte(1) <= 0x8F && tail(byte(2)) && tail(byte(3)) ? 4 : 0;
    }
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(s.substr(i, n));
      i += n;
    }
  }
  return out;
}

template <class T>
struct IsList : std::false_type {};
template <class T>
struct IsList<std::optional<std::vector<T>>> : std::true_type {};

// ---- Records from fuzz bytes -------------------------------------------------------

// Declared first because they call one another.
void Generate(FuzzedDataProvider& in, omx::JSONValue& out, int depth);
template <class T>
void Generate(FuzzedDataProvider& in, std::optional<std::vector<T>>& out, int depth);
template <omx::WireRecord R>
void Generate(FuzzedDataProvider& in, R& out, int depth);

inline void Generate(FuzzedDataProvider& in, std::string& out, int) {
  out = in.ConsumeRandomLengthString(kMaxText);
}
inline void Generate(FuzzedDataProvider& in, std::int32_t& out, int) {
  out = in.ConsumeIntegral<std::int32_t>();
}
inline void Generate(FuzzedDataProvider& in, bool& out, int) { out = in.ConsumeBool(); }

template <class T>
void Generate(FuzzedDataProvider& in, std::optional<std::vector<T>>& out, int depth) {
  // Absent, present and empty, and present with elements all write differently.
  if (in.ConsumeBool()) {
    out.reset();
    return;
  }
  out.emplace(static_cast<std::size_t>(in.ConsumeIntegralInRange(0, depth < kMaxDepth ? kMaxItems : 0)));
  for (T& item : *out) Generate(in, item, depth + 1);
}

template <omx::WireRecord R>
void Generate(FuzzedDataProvider& in, R& out, int depth) {
  std::apply([&](const auto&... field) { (Generate(in, out.*(field.member), depth + 1), ...); },
             omx::RecordFields<R>::fields);
}

inline void Generate(FuzzedDataProvider& in, omx::JSONValue& out, int depth) {
  using Kind = omx::JSONValue::Kind;
  out = omx::JSONValue{};
  const int kinds = depth < kMaxDepth ? 6 : 4;  // no containers at the bottom
  switch (in.ConsumeIntegralInRange(0, kinds - 1)) {
    case 0:
      break;
    case 1:
      out.kind = Kind::Bool;
      out.boolean = in.ConsumeBool();
      break;
    case 2: {
      // Any bit pattern: subnormals, huge exponents, negative zero, NaN and infinities.
      out.kind = Kind::Number;
      const std::uint64_t bits = in.ConsumeIntegral<std::uint64_t>();
      std::memcpy(&out.number, &bits, sizeof bits);
      break;
    }
    case 3:
      out.kind = Kind::String;
      out.string = in.ConsumeRandomLengthString(kMaxText);
      break;
    case 4:
      out.kind = Kind::Array;
      out.array.resize(static_cast<std::size_t>(in.ConsumeIntegralInRange(0, kMaxItems)));
      for (omx::JSONValue& item : out.array) Generate(in, item, depth + 1);
      break;
    default:
      // Keys in any order and possibly repeated: the writer takes members as they come.
      out.kind = Kind::Object;
      out.object.resize(static_cast<std::size_t>(in.ConsumeIntegralInRange(0, kMaxItems)));
      for (omx::JSONMember& member : out.object) {
        member.key = in.ConsumeRandomLengthString(kMaxText);
        Generate(in, member.value, depth + 1);
      }
      break;
  }
}

inline void Generate(FuzzedDataProvider& in, omx::FreeFormObject& out, int depth) {
  if (in.ConsumeBool()) {
    out.reset();
    return;
  }
  out.emplace();
  const int members = in.ConsumeIntegralInRange(0, kMaxItems);
  for (int i = 0; i < members; ++i) {
    std::string key = in.ConsumeRandomLengthString(kMaxText);
    Generate(in, (*out)[key], depth + 1);
  }
}

// ---- What writing and reading back should give -------------------------------------
//
// Strings come back as well-formed UTF-8; a non-finite number comes back as null; an
// object comes back with its keys in byte order, each key once, the last one written
// winning; an omit-marked list that is empty is not written and so comes back absent.

template <class T>
void Normalize(std::optional<std::vector<T>>& v);
template <omx::WireRecord R>
void Normalize(R& record);

inline void Normalize(std::string& v) { v = WellFormedUTF8(v); }
inline void Normalize(std::int32_t&) {}
inline void Normalize(bool&) {}

inline void Normalize(omx::JSONValue& v) {
  using Kind = omx::JSONValue::Kind;
  omx::JSONValue clean;
  clean.kind = v.kind;
  switch (v.kind) {
    case Kind::Null:
      break;
    case Kind::Bool:
      clean.boolean = v.boolean;
      break;
    case Kind::Number:
      if (std::isfinite(v.number)) {
        clean.number = v.number;
      } else {
        clean.kind = Kind::Null;
      }
      break;
    case Kind::String:
      clean.string = WellFormedUTF8(v.string);
      break;
    case Kind::Array:
      clean.array = std::move(v.array);
      for (omx::JSONValue& item : clean.array) Normalize(item);
      break;
    case Kind::Object: {
      std::map<std::string, omx::JSONValue> members;
      for (omx::JSONMember& member : v.object) {
        Normalize(member.value);
        members.insert_or_assign(WellFormedUTF8(member.key), std::move(member.value));
      }
      for (auto& [key, value] : members) clean.object.push_back(omx::JSONMember{key, std::move(value)});
      break;
    }
  }
  v = std::move(clean);
}

inline void Normalize(omx::FreeFormObject& v) {
  if (!v) return;
  std::map<std::string, omx::JSONValue> members;
  for (auto& [key, value] : *v) {
    Normalize(value);
    members.insert_or_assign(WellFormedUTF8(key), std::move(value));
  }
  *v = std::move(members);
}

template <class T>
void Normalize(std::optional<std::vector<T>>& v) {
  if (!v) return;
  for (T& item : *v) Normalize(item);
}

template <omx::WireRecord R>
void Normalize(R& record) {
  std::apply(
      [&](const auto&... field) {
        auto one = [&](const auto& f) {
          auto& value = record.*(f.member);
          Normalize(value);
          if constexpr (IsList<std::remove_reference_t<decltype(value)>>::value) {
            if (f.omitEmpty && value && value->empty()) value.reset();
          }
        };
        (one(field), ...);
      },
      omx::RecordFields<R>::fields);
}

// Aborts (a finding for libFuzzer) with both sides shown.
template <class T>
[[noreturn]] void ReportMismatch(const char* what, const T& want, const T& got, std::string_view text) {
  std::fprintf(stderr, "%s\nwritten: %.*s\nexpected: %s\ngot: %s\n", what, static_cast<int>(text.size()),
               text.data(), omx::MarshalJSON(want).c_str(), omx::MarshalJSON(got).c_str());
  std::abort();
}

// Writes value compact and indented; each text must read back as the normalized value.
template <class T>
void CheckJSONRoundTrip(T value) {
  Normalize(value);
  for (const std::string& text : {omx::MarshalJSON(value), omx::MarshalIndentJSON(value)}) {
    T back{};
    if (errors::Error err = omx::UnmarshalJSON(text, back)) {
      std::fprintf(stderr, "written JSON does not read back: %s\n", err.Message().c_str());
      ReportMismatch("unreadable", value, back, text);
    }
    Normalize(back);
    if (!(back == value)) ReportMismatch("round trip changed the value", value, back, text);
  }
}

// The document formats the codec reads.
enum class Format { JSON, XML };

// Reads data as a T in the given format. A failed read must still leave a printable
// record (the facade prints what it got); a successful one must survive being written
// out and read back.
template <Format F, class T>
void ReadAndCheck(std::string_view data) {
  T value{};
  const errors::Error err =
      F == Format::JSON ? omx::UnmarshalJSON(data, value) : omx::UnmarshalXML(data, value);
  if (err) {
    (void)omx::MarshalIndentJSON(value);
    return;
  }
  CheckJSONRoundTrip(std::move(value));
}

// One fuzz input for a reader: the first byte picks the wire type, the rest is the document.
template <Format F>
void ReadAnyWireType(const std::uint8_t* data, std::size_t size) {
  using namespace omx;  // the codec's type list names the records unqualified
  using Reader = void (*)(std::string_view);
  static constexpr Reader kReaders[] = {
#define OMX_FUZZ_READER(T) &ReadAndCheck<F, T>,
      OMX_CODEC_TYPES(OMX_FUZZ_READER)
#undef OMX_FUZZ_READER
  };
  if (size == 0) return;
  kReaders[data[0] % std::size(kReaders)](
      std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
}

}  // namespace fuzzing
