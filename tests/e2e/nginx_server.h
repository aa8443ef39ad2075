#pragma once

#include <string>
#include <vector>

#include "pkg/errors/errors.h"
#include "tests/e2e/server_process.h"
#include "tests/e2e/test_pki.h"

// nginx terminating TLS (HTTP/2 offered, HTTP/1.1 accepted) in front of a plain-HTTP
// service on loopback, with everything it reads and writes in one folder.
namespace e2e {

// One line of the access log.
struct AccessEntry {
  int Port = 0;            // the listener that took the request
  std::string Connection;  // nginx's serial number of the client connection
  std::string Protocol;    // "HTTP/2.0", "HTTP/1.1"
  std::string Method;
  std::string Uri;  // as requested, query included
  int Status = 0;
};

class NginxServer {
 public:
  // Serves one HTTPS listener per certificate (in that order, each on a free port) and
  // passes every request to http://127.0.0.1:<upstreamPort>. Waits (bounded) until
  // all listeners accept connections.
  errors::Error Start(const std::string& dir, int upstreamPort, const std::vector<ServerCertificate>& sites);
  void Stop() { process_.Stop(); }

  // The port of the listener for sites[site].
  int Port(std::size_t site = 0) const { return ports_.at(site); }
  // Every request logged so far, in the order they ended.
  std::vector<AccessEntry> AccessLog() const;
  std::string ErrorLog() const { return ReadFile(errorLogPath_); }

 private:
  errors::Error TryStart(const std::string& dir, int upstreamPort,
                         const std::vector<ServerCertificate>& sites);

  ServerProcess process_;
  std::vector<int> ports_;
  std::string accessLogPath_;
  std::string errorLogPath_;
};

}  // namespace e2e
