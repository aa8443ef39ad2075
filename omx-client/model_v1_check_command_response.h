/*
 * Holds a status, which is always written, and an output, which is left out of written JSON when
 * it is the empty string.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// Status of a started operation.
struct V1CheckCommandResponse {
  std::string Status;
  std::string Output;

  bool operator==(const V1CheckCommandResponse&) const = default;
};

template <>
struct RecordFields<V1CheckCommandResponse> {
  static constexpr std::string_view name = "V1CheckCommandResponse";
  static constexpr auto fields = std::tuple{
      JSONField("status", &V1CheckCommandResponse::Status),
      JSONField("output", &V1CheckCommandResponse::Output, kOmitEmpty),
  };
};

}  // namespace omx
