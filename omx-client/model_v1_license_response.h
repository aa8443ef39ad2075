/*
 * Holds one licence as four strings, all always written, even when empty. It has no content
 * member, so licence text is not part of this record's JSON.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// One licence.
struct V1LicenseResponse {
  std::string Id;
  std::string Name;
  std::string CreatedAt;
  std::string UpdatedAt;

  bool operator==(const V1LicenseResponse&) const = default;
};

template <>
struct RecordFields<V1LicenseResponse> {
  static constexpr std::string_view name = "V1LicenseResponse";
  static constexpr auto fields = std::tuple{
      JSONField("id", &V1LicenseResponse::Id),
      JSONField("name", &V1LicenseResponse::Name),
      JSONField("created_at", &V1LicenseResponse::CreatedAt),
      JSONField("updated_at", &V1LicenseResponse::UpdatedAt),
  };
};

}  // namespace omx
