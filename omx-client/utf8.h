#pragma once

#include <cstddef>
#include <string_view>

namespace omx {

// Length of the well-formed UTF-8 sequence that starts at s[i], or 0 when the byte there
// does not start one (overlong forms, surrogates, code points above U+10FFFF and
// truncated sequences are all ill-formed). Callers replace such a byte, alone, with
// U+FFFD, which is how the service's JSON stack treats bad input too.
inline std::size_t ValidUTF8Length(std::string_view s, std::size_t i) {
  auto at = [&](std::size_t k) -> unsigned {
    return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u;
  };
  auto cont = [](unsigned b) { return b >= 0x80 && b <= 0xBF; };
  if (i >= s.size()) return 0;
  const unsigned b0 = at(0);
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) return cont(at(1)) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    const unsigned lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned hi = b0 == 0xED ? 0x9F : 0xBF;
    return at(1) >= lo && at(1) <= hi && cont(at(2)) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    const unsigned lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned hi = b0 == 0xF4 ? 0x8F : 0xBF;
    return at(1) >= lo && at(1) <= hi && cont(at(2)) && cont(at(3)) ? 4 : 0;
  }
  return 0;
}

}  // namespace omx
