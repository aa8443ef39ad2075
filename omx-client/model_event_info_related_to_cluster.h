#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// State of a cluster at an event; the code is shown, never interpreted.
struct EventInfoRelatedToCluster {
  std::int32_t State = 0;

  bool operator==(const EventInfoRelatedToCluster&) const = default;
};

template <>
struct RecordFields<EventInfoRelatedToCluster> {
  static constexpr std::string_view name = "EventInfoRelatedToCluster";
  static constexpr auto fields = std::tuple{
      JSONField("state", &EventInfoRelatedToCluster::State),
  };
};

}  // namespace omx
