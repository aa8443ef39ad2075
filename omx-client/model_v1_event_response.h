/*
 * Holds a time string plus two nested records, written under "cluster" and "detail". Nested
 * records never count as empty, so both are always written as objects.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_event_info_related_to_cluster.h"
#include "omx-client/model_fields.h"
#include "omx-client/model_specific_details_about_the_event.h"

namespace omx {

// An event in a cluster's life.
struct V1EventResponse {
  std::string Time;
  // Its state is written as a JSON number, and 0 is still written.
  EventInfoRelatedToCluster Cluster;
  SpecificDetailsAboutTheEvent Detail;

  bool operator==(const V1EventResponse&) const = default;
};

template <>
struct RecordFields<V1EventResponse> {
  static constexpr std::string_view name = "V1EventResponse";
  static constexpr auto fields = std::tuple{
      JSONField("time", &V1EventResponse::Time),
      JSONField("cluster", &V1EventResponse::Cluster),
      JSONField("detail", &V1EventResponse::Detail),
  };
};

}  // namespace omx
