#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "cmd/omx-emulator/access.h"
#include "cmd/omx-emulator/call.h"
#include "cmd/omx-emulator/clock.h"
#include "cmd/omx-emulator/state.h"
#include "pkg/errors/errors.h"

namespace emulator {

// One request as the service needs it, free of any HTTP library.
struct HttpRequest {
  std::string Method;
  // Path and query exactly as sent.
  std::string Target;
  // Header values; absent when the header was not sent.
  std::optional<std::string> Authorization;
  std::optional<std::string> ClientId;
  std::string Body;
};

// Makes a changed state durable; an error means it was not kept.
using Saver = std::function<errors::Error(const State&)>;

// The emulated service: routes a request, checks who sends it, runs the
// endpoint and keeps the result. Requests arrive on many threads; one mutex
// serialises them, so each sees the state whole.
class Service {
 public:
  // saver may be empty (state in memory only).
  Service(MasterCredentials master, Settings settings, State initial, Clock clock, Saver saver);

  Reply Handle(const HttpRequest& request);

  // A copy of the current state.
  State Snapshot() const;

 private:
  MasterCredentials master_;
  Settings settings_;
  Clock clock_;
  Saver saver_;
  mutable std::mutex mu_;
  State state_;
};

}  // namespace emulator
