/*
 * Holds the body for uploading a licence. Both name and content are always written as strings, so
 * line breaks in the content are sent as \n escapes.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// Body of a licence upload.
struct V1LicenseCreate {
  std::string Name;
  std::string Content;

  bool operator==(const V1LicenseCreate&) const = default;
};

template <>
struct RecordFields<V1LicenseCreate> {
  static constexpr std::string_view name = "V1LicenseCreate";
  static constexpr auto fields = std::tuple{
      JSONField("name", &V1LicenseCreate::Name),
      JSONField("content", &V1LicenseCreate::Content),
  };
};

}  // namespace omx
