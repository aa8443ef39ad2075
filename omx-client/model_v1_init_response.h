#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// Environment set-up material: where the instructions are, and the CloudFormation template.
struct V1InitResponse {
  std::string InstructionsUrl;
  std::string Template;

  bool operator==(const V1InitResponse&) const = default;
};

template <>
struct RecordFields<V1InitResponse> {
  static constexpr std::string_view name = "V1InitResponse";
  static constexpr auto fields = std::tuple{
      JSONField("instructions_url", &V1InitResponse::InstructionsUrl),
      JSONField("template", &V1InitResponse::Template),
  };
};

}  // namespace omx
