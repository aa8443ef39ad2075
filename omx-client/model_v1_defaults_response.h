#pragma once

#include <string_view>
#include <tuple>

#include "omx-client/model_aws_related_configurations.h"
#include "omx-client/model_fields.h"
#include "omx-client/model_vertica_related_attributes.h"

namespace omx {

// Service-wide defaults and operation catalogues. Both members carry the omit mark, but a
// nested record never counts as empty, so both are always written.
struct V1DefaultsResponse {
  VerticaRelatedAttributes Vertica;
  AwsRelatedConfigurations Aws;

  bool operator==(const V1DefaultsResponse&) const = default;
};

template <>
struct RecordFields<V1DefaultsResponse> {
  static constexpr std::string_view name = "V1DefaultsResponse";
  static constexpr auto fields = std::tuple{
      JSONField("vertica", &V1DefaultsResponse::Vertica, kOmitEmpty),
      JSONField("aws", &V1DefaultsResponse::Aws, kOmitEmpty),
  };
};

}  // namespace omx
