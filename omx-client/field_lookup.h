#pragma once

#include <cstddef>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// Whether a member name read from the wire equals a record's JSON key without regard to
// letter case. Keys are lower-case ASCII; besides ASCII letters only the Kelvin sign
// (U+212A) folds to 'k' and the long s (U+017F) to 's' under Unicode case folding.
inline bool KeyEqualFold(std::string_view given, std::string_view key) {
  std::size_t i = 0;
  for (char want : key) {
    if (i >= given.size()) return false;
    const unsigned char c = static_cast<unsigned char>(given[i]);
    if (c < 0x80) {
      const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c);
      if (lower != want) return false;
      ++i;
    } else if (want == 'k' && given.substr(i, 3) == "\xE2\x84\xAA") {
      i += 3;
    } else if (want == 's' && given.substr(i, 2) == "\xC5\xBF") {
      i += 2;
    } else {
      return false;
    }
  }
  return i == given.size();
}

// Calls visit(field) for the field of Record that a member called `name` fills: an exact
// key match wins, otherwise a case-insensitive one. Returns false when no field matches.
template <WireRecord Record, class Visit>
bool VisitFieldByKey(std::string_view name, Visit&& visit) {
  bool found = false;
  auto tryEach = [&](auto&& matches) {
    std::apply(
        [&](const auto&... field) {
          ((!found && matches(field.key) ? (visit(field), found = true) : false), ...);
        },
        RecordFields<Record>::fields);
  };
  tryEach([&](std::string_view key) { return key == name; });
  if (!found) tryEach([&](std::string_view key) { return KeyEqualFold(name, key); });
  return found;
}

}  // namespace omx
