#pragma once

#include <string>
#include <vector>

#include "pkg/errors/errors.h"
#include "tests/e2e/server_process.h"

// tinyproxy as a forward proxy on a free loopback port, with its configuration and
// log in one folder.
namespace e2e {

class TinyproxyServer {
 public:
  // Starts it in the foreground and waits (bounded) until it accepts connections.
  errors::Error Start(const std::string& dir);
  void Stop() { process_.Stop(); }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The request line of every request the proxy took, in order
  // ("CONNECT 127.0.0.1:8443 HTTP/1.1", "GET http://127.0.0.1:8080/v1/x HTTP/1.1").
  std::vector<std::string> Requests() const;
  std::string Log() const { return ReadFile(logPath_); }

 private:
  errors::Error TryStart(const std::string& dir);

  ServerProcess process_;
  int port_ = 0;
  std::string logPath_;
};

}  // namespace e2e
