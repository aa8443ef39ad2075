#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace omx {

// Appends s to out as a JSON string literal: quote and backslash escaped, \n \r \t as
// two-character escapes, other bytes below 0x20 as \u00xx (lower-case hex), < > & as
// \u003c \u003e \u0026, U+2028 and U+2029 as \u2028 and \u2029, and every byte that is
// not part of well-formed UTF-8 as \ufffd.
void AppendJSONString(std::string& out, std::string_view s);

// Builds JSON text token by token, either compact or indented by four spaces per level.
// Callers open and close containers in pairs and call Key before each object member's
// value and Element before each array element.
class JSONWriter {
 public:
  explicit JSONWriter(bool indent) : indent_(indent) {}

  void Null() { out_ += "null"; }
  void Bool(bool v) { out_ += v ? "true" : "false"; }
  void Int(std::int64_t v) { out_ += std::to_string(v); }
  // Shortest text that reads back as v; plain decimals for magnitudes in [1e-6, 1e21),
  // exponent form otherwise. Values that JSON cannot hold (NaN, infinities) become null.
  void Number(double v);
  void String(std::string_view s) { AppendJSONString(out_, s); }

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  void Key(std::string_view key);
  void Element() { Separate(); }

  std::string Take() { return std::move(out_); }

 private:
  void Open(char bracket);
  void Close(char bracket);
  void Separate();
  void NewLine();

  bool indent_;
  std::string out_;
  // One entry per open container: whether it holds anything yet.
  std::vector<bool> filled_;
};

}  // namespace omx
