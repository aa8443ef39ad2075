/*
 * Converts bytes to standard padded base64 and back. Encoding packs each group of up to three
 * bytes into a 24-bit value and emits four characters. Decoding drops whitespace, requires whole
 * groups of four, reverses the packing and returns nullopt for any misplaced character.
 */
#include "pkg/yaml/base64.h"

#include <cstdint>

namespace yaml {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives the 6-bit value of a base64 character, or -1 for anything outside the alphabet, '='
// included.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

std::string Base64Encode(std::string_view data) {
  std::string out;
  out.reserve((data.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < data.size(); i += 3) {
    // A short final group is filled with zero bytes so its bits stay at the top: one byte 0x41
    // gives v = 0x410000, written "QQ==".
    std::size_t n = data.size() - i < 3 ? data.size() - i : 3;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      v = (v << 8) | (k < n ? static_cast<unsigned char>(data[i + k]) : 0u);
    }
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += n > 1 ? kAlphabet[(v >> 6) & 63] : '=';
    out += n > 2 ? kAlphabet[v & 63] : '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  std::string chars;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    chars += c;
  }
  if (chars.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < chars.size(); i += 4) {
    bool last = i + 4 == chars.size();
    int pad = 0;
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      char c = chars[i + k];
      // '=' is accepted only in the third or fourth place of the last group, and after it no other
      // character may follow.
      if (c == '=' && last && k >= 2) {
        ++pad;
        v <<= 6;
        continue;
      }
      int s = Sextet(c);
      if (s < 0 || pad > 0) return std::nullopt;  // padding only at the very end
      v = (v << 6) | static_cast<std::uint32_t>(s);
    }
    out += static_cast<char>((v >> 16) & 0xFF);
    if (pad < 2) out += static_cast<char>((v >> 8) & 0xFF);
    if (pad < 1) out += static_cast<char>(v & 0xFF);
  }
  return out;
}

}  // namespace yaml
