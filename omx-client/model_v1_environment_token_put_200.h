/*
 * Holds the new token from a token reset as a single string under "api_token". It is always
 * written, even when empty.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// Result of an environment token reset.
struct V1EnvironmentTokenPut200 {
  std::string ApiToken;

  bool operator==(const V1EnvironmentTokenPut200&) const = default;
};

template <>
struct RecordFields<V1EnvironmentTokenPut200> {
  static constexpr std::string_view name = "V1EnvironmentTokenPut200";
  static constexpr auto fields = std::tuple{
      JSONField("api_token", &V1EnvironmentTokenPut200::ApiToken),
  };
};

}  // namespace omx
