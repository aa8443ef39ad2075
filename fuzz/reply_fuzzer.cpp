// Raw reply bytes, as a server (or anything on the way) might send them, through the
// real libcurl transport and the endpoint methods: status line, header lines (folded,
// repeated, huge), announced lengths that lie, chunking, redirects. A loopback server
// answers every connection with the input and closes it; it is also set as the proxy,
// so redirects to any host come back to it and nothing leaves the machine.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "fuzz/wire_records.h"
#include "omx-client/client.h"

namespace {

using namespace omx;

// Waits this long for the request; libcurl sends it at once, so only a connection that
// libcurl gave up on ever waits this long.
constexpr int kReadTimeoutMs = 2000;

class LoopbackServer {
 public:
  LoopbackServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 64) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      std::perror("reply fuzzer: cannot listen on the loopback interface");
      std::abort();
    }
    port_ = ntohs(addr.sin_port);
    std::thread([this] { Serve(); }).detach();
  }

  int port() const { return port_; }

  void SetReply(std::string bytes) {
    std::lock_guard<std::mutex> lock(mu_);
    reply_ = std::move(bytes);
  }

 private:
  [[noreturn]] void Serve() {
    for (;;) {
      const int conn = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (conn < 0) continue;
      Answer(conn);
      ::close(conn);
    }
  }

  // Reads the whole request (head and announced body), writes the reply and closes.
  // Nothing is left unread, so closing ends the connection in order instead of
  // resetting it before the client has read the reply.
  void Answer(int conn) {
    std::string request;
    std::size_t want = std::string::npos;
    char buf[4096];
    while (request.size() < want) {
      pollfd p{conn, POLLIN, 0};
      if (::poll(&p, 1, kReadTimeoutMs) <= 0) return;
      const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
      if (n <= 0) return;
      request.append(buf, static_cast<std::size_t>(n));
      const std::size_t end = request.find("\r\n\r\n");
      if (want == std::string::npos && end != std::string::npos)
        want = end + 4 + BodyLength(request.substr(0, end));
    }
    std::string reply;
    {
      std::lock_guard<std::mutex> lock(mu_);
      reply = reply_;
    }
    for (std::size_t off = 0; off < reply.size();) {
      const ssize_t n = ::send(conn, reply.data() + off, reply.size() - off, MSG_NOSIGNAL);
      if (n <= 0) break;
      off += static_cast<std::size_t>(n);
    }
  }

  // The request's Content-Length; the transport always sends bodies with one.
  static std::size_t BodyLength(const std::string& head) {
    for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
      const std::string line = head.substr(at + 2, head.find("\r\n", at + 2) - at - 2);
      if (line.size() > 15 && strncasecmp(line.c_str(), "content-length:", 15) == 0) {
        return std::strtoull(line.c_str() + 15, nullptr, 10);
      }
    }
    return 0;
  }

  int listener_ = -1;
  int port_ = 0;
  std::mutex mu_;
  std::string reply_;
};

LoopbackServer* server = nullptr;
std::shared_ptr<APIClient> client;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

template <class T>
void Check(const ApiResult<T>& r) {
  if (!r.response) {
    if (!r.err) Fail("no response and no error");
    return;
  }
  const int status = r.response->StatusCode;
  const auto* apiErr = errors::As<GenericOpenAPIError>(r.err);
  // A redirect comes back as a response only beside a transport error.
  const bool redirect = status >= 300 && status < 400;
  if (status >= 300 && !redirect && apiErr == nullptr)
    Fail("a failed status did not give a GenericOpenAPIError");
  if (redirect && !r.err) Fail("a redirect response came back without an error");
  if (apiErr != nullptr && apiErr->Body() != r.response->Body)
    Fail("the error does not carry the whole body");
  if (!r.err) fuzzing::CheckJSONRoundTrip(r.result);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  server = new LoopbackServer();
  const std::string self = "http://127.0.0.1:" + std::to_string(server->port());
  for (const char* name : {"HTTP_PROXY", "HTTPS_PROXY", "http_proxy", "https_proxy"})
    ::setenv(name, self.c_str(), 1);
  for (const char* name : {"NO_PROXY", "no_proxy"}) ::unsetenv(name);
  auto cfg = NewConfiguration();
  cfg->BasePath = self;
  client = NewAPIClient(cfg);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  server->SetReply(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  DefaultApiService& api = *client->DefaultApi;
  const context::Context ctx = context::Background();
  switch (data[0] % 4) {
    case 0:
      Check(api.V1DefaultsGet(ctx, "token", nullptr));
      break;
    case 1:
      Check(api.V1EnvironmentsEnvironmentClustersGet(ctx, "E1", "token", nullptr));
      break;
    case 2:
      Check(api.V1LicensesLicenseDelete(ctx, "L1", "token", nullptr));
      break;
    default:
      Check(api.V1EnvironmentsPost(ctx, "token", V1EnvironmentCreate{"prod", ""}, nullptr));
      break;
  }
  return 0;
}
