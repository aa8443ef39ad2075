#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cmd/omx-emulator/access.h"
#include "cmd/omx-emulator/clock.h"
#include "cmd/omx-emulator/status_error.h"
#include "omx-client/codec.h"
#include "pkg/errors/errors.h"

// What an endpoint is given and what it answers.
namespace emulator {

struct Settings {
  // How long a started operation reports "running" before its output arrives.
  Millis RunDelay{2000};
  // How long a cluster takes to be created, resized or deleted.
  Millis ProvisionDelay{5000};
  // The numeric client id reported for new environments (0 when the client id
  // is not a number).
  std::int32_t ClientNumber = 0;
};

struct Call {
  Principal Who;
  TimePoint Now;
  Settings Config;
  // Path values, environment before cluster before command.
  std::vector<std::string> Params;
  std::map<std::string, std::string> Query;
  std::string_view Body;
};

// Always JSON: a record, or {"message": "..."} for a refusal.
struct Reply {
  int Status = 200;
  std::string Body;
};

template <class T>
Reply JsonReply(int status, const T& value) {
  return {status, omx::MarshalJSON(value) + "\n"};
}

inline Reply ErrorReply(const errors::Error& err) {
  return JsonReply(StatusOf(err), omx::Error{err.Message()});
}

// Reads a request body into record; malformed JSON or a member of the wrong
// kind is the caller's fault (400).
template <class T>
errors::Error DecodeBody(std::string_view body, T& record) {
  if (errors::Error err = omx::UnmarshalJSON(body, record)) {
    return Fail(400, "invalid request body: " + err.Message());
  }
  return {};
}

}  // namespace emulator

namespace emulator {

// The body of a successful deletion: {"deleted":true,"id":"..."}.
inline Reply DeletedReply(const std::string& id) {
  omx::FreeFormObject body = std::map<std::string, omx::JSONValue>{};
  omx::JSONValue deleted;
  deleted.kind = omx::JSONValue::Kind::Bool;
  deleted.boolean = true;
  omx::JSONValue idValue;
  idValue.kind = omx::JSONValue::Kind::String;
  idValue.string = id;
  (*body)["deleted"] = deleted;
  (*body)["id"] = idValue;
  return JsonReply(200, body);
}

}  // namespace emulator
