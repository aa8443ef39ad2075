#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// Body of a cluster change; both members are always sent.
struct V1ClusterUpdate {
  std::int32_t NodeCount = 0;
  bool ProtectedDelete = false;

  bool operator==(const V1ClusterUpdate&) const = default;
};

template <>
struct RecordFields<V1ClusterUpdate> {
  static constexpr std::string_view name = "V1ClusterUpdate";
  static constexpr auto fields = std::tuple{
      JSONField("node_count", &V1ClusterUpdate::NodeCount),
      JSONField("protected_delete", &V1ClusterUpdate::ProtectedDelete),
  };
};

}  // namespace omx
