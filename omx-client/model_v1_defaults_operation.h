/*
 * Holds one catalogue entry as three strings, written as "key", "description" and "operation". All
 * three are always written, even when empty.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// One entry of an operations catalogue.
struct V1DefaultsOperation {
  std::string Key;
  std::string Description;
  std::string Operation;

  bool operator==(const V1DefaultsOperation&) const = default;
};

template <>
struct RecordFields<V1DefaultsOperation> {
  static constexpr std::string_view name = "V1DefaultsOperation";
  static constexpr auto fields = std::tuple{
      JSONField("key", &V1DefaultsOperation::Key),
      JSONField("description", &V1DefaultsOperation::Description),
      JSONField("operation", &V1DefaultsOperation::Operation),
  };
};

}  // namespace omx
