/*
 * Holds the body for creating an environment. The name is always written, while aws_iam_role_arn
 * is left out when it is the empty string.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// Body of an environment creation.
struct V1EnvironmentCreate {
  std::string Name;
  // An empty string means the key is absent from the sent JSON, not "aws_iam_role_arn":"".
  std::string AwsIamRoleArn;

  bool operator==(const V1EnvironmentCreate&) const = default;
};

template <>
struct RecordFields<V1EnvironmentCreate> {
  static constexpr std::string_view name = "V1EnvironmentCreate";
  static constexpr auto fields = std::tuple{
      JSONField("name", &V1EnvironmentCreate::Name),
      JSONField("aws_iam_role_arn", &V1EnvironmentCreate::AwsIamRoleArn, kOmitEmpty),
  };
};

}  // namespace omx
