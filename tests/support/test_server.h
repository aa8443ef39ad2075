#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A scripted HTTP server for tests, running in-process on a background thread.
//
//   testsupport::TestServer server;                 // listens on 127.0.0.1:<free port>
//   server.On("GET", "/v1/defaults", testsupport::Json(200, R"({"vertica":{}})"));
//   server.OnSequence("GET", "/v1/x/command/7", {testsupport::Json(200, R"({"status":"running"})"),
//                                                testsupport::Json(200, R"({"status":"done"})")});
//   ... run the client against server.url() ...
//   auto reqs = server.Requests();                  // everything received, in order
//   EXPECT_EQ(reqs[0].target, "/v1/defaults");
//   EXPECT_EQ(server.ConnectionCount(), 1);         // one TCP connection carried it all
//
// Routes are matched on the method and the request target exactly as sent (escapes
// such as %2F are not decoded): a route path without "?" matches the target's path
// part whatever the query; a route path with "?" must match the whole target.
// Unscripted routes get the default reply (404, "404 page not found\n" as text/plain).
// The constructor throws std::runtime_error when it cannot listen or load TLS files.
namespace testsupport {

// One scripted answer.
struct Reply {
  int status = 200;
  std::string content_type;                                  // sent as Content-Type when non-empty
  std::vector<std::pair<std::string, std::string>> headers;  // further response headers
  std::string body;
  // When set, these bytes go out verbatim instead of a formed response, and the
  // connection is closed after them: for short bodies, odd status lines and the like.
  std::optional<std::string> raw;
};

// A reply with content type application/json.
Reply Json(int status, std::string body);
// A reply with the given content type ("" for none).
Reply Text(int status, std::string content_type, std::string body);
// A redirect (301, 302, 303, 307 or 308) to location.
Reply Redirect(int status, std::string location);
// Bytes written verbatim, then the connection is closed.
Reply Raw(std::string bytes);

// One request as it arrived.
struct RecordedRequest {
  std::string method;
  std::string target;   // request target exactly as sent, query included
  std::string path;     // target up to the first "?"
  std::string query;    // target after the first "?", empty when none
  std::string version;  // "HTTP/1.1"
  // Header lines in the order sent; names as sent, values without surrounding blanks
  // (empty values kept).
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;    // after transfer decoding (chunked)
  int connection = 0;  // which TCP connection carried it, counted from 1

  bool HasHeader(std::string_view name) const;                         // any letter case
  std::string Header(std::string_view name) const;                     // first value or ""
  std::vector<std::string> HeaderValues(std::string_view name) const;  // every value
};

// PEM files of a certificate and its private key.
struct TlsFiles {
  std::string cert_path;
  std::string key_path;
};

class TestServer {
 public:
  // Plain HTTP on 127.0.0.1 at a free port.
  TestServer();
  // HTTPS (HTTP/1.1) with the given certificate and key.
  explicit TestServer(const TlsFiles& tls);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const;
  // "http://127.0.0.1:<port>" or "https://127.0.0.1:<port>", no trailing slash.
  std::string url() const;

  // Every request of method (upper case) on path gets reply.
  void On(const std::string& method, const std::string& path, Reply reply);
  // Requests get the replies in turn; the last one repeats (e.g. running, running, done).
  void OnSequence(const std::string& method, const std::string& path, std::vector<Reply> replies);
  // The answer for requests that match no route.
  void SetDefault(Reply reply);

  // Every request received so far, in arrival order. Thread-safe.
  std::vector<RecordedRequest> Requests() const;
  void ClearRequests();
  // Number of TCP connections accepted so far.
  int ConnectionCount() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes a new self-signed certificate valid for 127.0.0.1 and localhost, with its
// key, as cert.pem and key.pem into dir (which must exist). Throws std::runtime_error
// on failure.
TlsFiles WriteSelfSignedCert(const std::string& dir);

}  // namespace testsupport
