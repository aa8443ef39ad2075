#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// Acceptance of a started operation; its id is polled for status.
struct V1ExecuteCommandResponse {
  std::string CommandId;

  bool operator==(const V1ExecuteCommandResponse&) const = default;
};

template <>
struct RecordFields<V1ExecuteCommandResponse> {
  static constexpr std::string_view name = "V1ExecuteCommandResponse";
  static constexpr auto fields = std::tuple{
      JSONField("command_id", &V1ExecuteCommandResponse::CommandId),
  };
};

}  // namespace omx
