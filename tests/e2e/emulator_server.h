#pragma once

#include <string>
#include <vector>

#include "pkg/errors/errors.h"
#include "tests/e2e/server_process.h"

// The built omx-emulator serving plain HTTP on a free loopback port.
namespace e2e {

class EmulatorServer {
 public:
  // Starts the emulator with --listen 127.0.0.1:0 and the given further flags, its
  // output kept in dir, and waits (bounded) for the line that names its URL.
  errors::Error Start(const std::string& dir, const std::vector<std::string>& flags);
  void Stop() { process_.Stop(); }

  const std::string& Url() const { return url_; }  // "http://127.0.0.1:<port>"
  int Port() const { return port_; }
  std::string Output() const { return ReadFile(outputPath_); }

 private:
  ServerProcess process_;
  std::string outputPath_;
  std::string url_;
  int port_ = 0;
};

}  // namespace e2e
