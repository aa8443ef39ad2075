/*
 * Holds the message of a failed request under "message". It is written even when the string is
 * empty.
 */
#pragma once

#include <string>
#include <string_view>
#include <tuple>

#include "omx-client/model_fields.h"

namespace omx {

// Body of a failed request.
struct Error {
  std::string Message;

  bool operator==(const Error&) const = default;
};

template <>
struct RecordFields<Error> {
  static constexpr std::string_view name = "Error";
  static constexpr auto fields = std::tuple{
      JSONField("message", &Error::Message),
  };
};

}  // namespace omx
