/*
 * Holds the result of creating an environment, with seven members written in table order. None is
 * omit-marked, so every key appears even when empty or 0.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// Result of an environment creation.
struct V1EnvironmentCreate201 {
  std::string Id;
  std::string Name;
  // This is written as a JSON number through Int, so a default value appears as "client_id":0.
  std::int32_t ClientId = 0;
  // This is written like any other string member, escaped but otherwise unchanged.
  std::string ApiToken;
  std::string AwsIamRoleArn;
  std::string CreatedAt;
  std::string UpdatedAt;

  bool operator==(const V1EnvironmentCreate201&) const = default;
};

template <>
struct RecordFields<V1EnvironmentCreate201> {
  static constexpr std::string_view name = "V1EnvironmentCreate201";
  static constexpr auto fields = std::tuple{
      JSONField("id", &V1EnvironmentCreate201::Id),
      JSONField("name", &V1EnvironmentCreate201::Name),
      JSONField("client_id", &V1EnvironmentCreate201::ClientId),
      JSONField("api_token", &V1EnvironmentCreate201::ApiToken),
      JSONField("aws_iam_role_arn", &V1EnvironmentCreate201::AwsIamRoleArn),
      JSONField("created_at", &V1EnvironmentCreate201::CreatedAt),
      JSONField("updated_at", &V1EnvironmentCreate201::UpdatedAt),
  };
};

}  // namespace omx
