#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// Body that starts a gated administrative or SQL operation on a cluster.
struct V1RunSql {
  std::string Command;
  std::string Action;

  bool operator==(const V1RunSql&) const = default;
};

template <>
struct RecordFields<V1RunSql> {
  static constexpr std::string_view name = "V1RunSql";
  static constexpr auto fields = std::tuple{
      JSONField("command", &V1RunSql::Command),
      JSONField("action", &V1RunSql::Action),
  };
};

}  // namespace omx
