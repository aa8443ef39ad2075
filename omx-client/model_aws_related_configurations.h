/*
 * Holds the list of instance types as a JSON array of strings under "instance_types". Because of
 * the omit mark, the key is left out of written JSON when the list is absent and also when it is
 * present but empty.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "omx-client/model_fields.h"

namespace omx {

// AWS-related choices of the service.
struct AwsRelatedConfigurations {
  // Both absent and empty lead to omission when writing; only a non-empty list produces output.
  std::optional<std::vector<std::string>> InstanceTypes;

  bool operator==(const AwsRelatedConfigurations&) const = default;
};

template <>
struct RecordFields<AwsRelatedConfigurations> {
  static constexpr std::string_view name = "AwsRelatedConfigurations";
  static constexpr auto fields = std::tuple{
      JSONField("instance_types", &AwsRelatedConfigurations::InstanceTypes, kOmitEmpty),
  };
};

}  // namespace omx
