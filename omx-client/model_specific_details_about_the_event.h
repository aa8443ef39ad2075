/*
 * Holds two strings, written as "message" and then "description". Neither carries the omit mark,
 * so both keys always appear, even when the strings are empty.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// What happened in a cluster event.
struct SpecificDetailsAboutTheEvent {
  std::string Message;
  std::string Description;

  bool operator==(const SpecificDetailsAboutTheEvent&) const = default;
};

template <>
struct RecordFields<SpecificDetailsAboutTheEvent> {
  static constexpr std::string_view name = "SpecificDetailsAboutTheEvent";
  static constexpr auto fields = std::tuple{
      JSONField("message", &SpecificDetailsAboutTheEvent::Message),
      JSONField("description", &SpecificDetailsAboutTheEvent::Description),
  };
};

}  // namespace omx
