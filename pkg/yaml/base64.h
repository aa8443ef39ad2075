#pragma once

#include <optional>
#include <string>
#include <string_view>

// Standard base64 (RFC 4648, with padding), as YAML's !!binary uses it.
namespace yaml {

std::string Base64Encode(std::string_view data);
// Line breaks and spaces between the characters are ignored, as YAML allows
// a !!binary value to be folded. Anything else out of place gives nullopt.
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace yaml
