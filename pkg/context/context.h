#pragma once

#include <chrono>
#include <optional>

// The call context passed from a command's action down to the transport.
// This program never cancels it and never sets a deadline, but every call that
// may block takes one, so the signatures say where waiting happens.
namespace context {

struct Context {
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

inline Context Background() { return {}; }

}  // namespace context
