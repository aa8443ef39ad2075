#pragma once

#include <string>

#include "pkg/errors/errors.h"

namespace emulator {

// A refusal that carries the HTTP status the service answers with; its text
// becomes the "message" of the error body.
class StatusError : public errors::Detail {
 public:
  StatusError(int status, std::string message) : Status(status), message_(std::move(message)) {}
  std::string Message() const override { return message_; }

  int Status;

 private:
  std::string message_;
};

inline errors::Error Fail(int status, std::string message) {
  return errors::Error(std::make_shared<StatusError>(status, std::move(message)));
}

// The status an error is answered with: its own, or 500 for anything else.
inline int StatusOf(const errors::Error& err) {
  if (const auto* s = errors::As<StatusError>(err)) return s->Status;
  return 500;
}

}  // namespace emulator
