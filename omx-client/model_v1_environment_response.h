/*
 * Holds one environment as five strings that are always written. It has the same keys as the
 * creation result except client_id and api_token. Unlike in the creation body, aws_iam_role_arn
 * appears here even when empty.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// One environment.
struct V1EnvironmentResponse {
  std::string Id;
  std::string Name;
  std::string AwsIamRoleArn;
  std::string CreatedAt;
  std::string UpdatedAt;

  bool operator==(const V1EnvironmentResponse&) const = default;
};

template <>
struct RecordFields<V1EnvironmentResponse> {
  static constexpr std::string_view name = "V1EnvironmentResponse";
  static constexpr auto fields = std::tuple{
      JSONField("id", &V1EnvironmentResponse::Id),
      JSONField("name", &V1EnvironmentResponse::Name),
      JSONField("aws_iam_role_arn", &V1EnvironmentResponse::AwsIamRoleArn),
      JSONField("created_at", &V1EnvironmentResponse::CreatedAt),
      JSONField("updated_at", &V1EnvironmentResponse::UpdatedAt),
  };
};

}  // namespace omx
