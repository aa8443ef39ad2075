#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pkg/errors/errors.h"

// The emulator's command line.
namespace emulator {

struct Options {
  std::string Listen = "127.0.0.1:8080";
  std::string CertFile;
  std::string KeyFile;
  std::string StateFile;
  // Absent: generated at start-up.
  std::optional<std::string> MasterToken;
  std::optional<std::string> ClientId;
  std::chrono::nanoseconds RunDelay = std::chrono::seconds(2);
  std::chrono::nanoseconds ProvisionDelay = std::chrono::seconds(5);
};

struct ParsedOptions {
  Options Values;
  // --help or -h was given: the usage text has been written to out.
  bool Help = false;
  // The reason the command line was refused, already written to errOut
  // together with the usage text.
  errors::Error Err;
};

ParsedOptions ParseOptions(const std::vector<std::string>& args, std::ostream& out, std::ostream& errOut);

std::string UsageText();

struct ListenAddress {
  std::string Host;
  int Port = 0;
};

// "HOST:PORT", with an IPv6 host in brackets ("[::1]:0"); port 0 asks for a
// free one.
std::pair<ListenAddress, errors::Error> ParseListen(std::string_view text);

// The client id as the number new environments report: the id read as a
// decimal that fits 32 bits, otherwise 0.
std::int32_t ClientNumber(std::string_view clientId);

}  // namespace emulator
