// How much memory a 100 MB cluster listing costs on its way from the socket to the
// printed text: the facade's DescribeClusters over the real transport, answered by a
// server in a child process (so that its copy of the body is not counted), printed to
// a stream that only counts. Reported in copies of the body: the peak resident size
// during the call, less the size before it, divided by the body's size.
//
//   orv_listing_bench [--benchmark_filter=...]
// The run is marked as an error when the call holds more than kCopiesBudget copies.

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <streambuf>
#include <string>

#include "pkg/omx/client.h"

namespace {

constexpr std::size_t kBodyBytes = 100u << 20;
// At its peak the call holds the body as received, the parsed document (about twice
// the body) and the records, or the body, the records and the printed text while that
// grows; each is freed once the next stage has what it needs. Measured at about 4.8.
constexpr double kCopiesBudget = 5.5;

// One cluster as the service describes it, about 700 bytes of JSON.
std::string Cluster(std::size_t i) {
  const std::string n = std::to_string(i);
  return R"({"id":"cl-)" + n + R"(-5f1d8a2e-9c4b-4e7a-b1d3-2a6f0c9e8b7d","name":"analytics-)" + n +
         R"(","node_count":)" + std::to_string(3 + i % 60) + R"(,"storage_size":)" +
         std::to_string(50 + i % 500) +
         R"(,"aws_region":"eu-west-1","created_at":"2020-08-06T21:56:19Z","updated_at":"2020-08-07T08:00:00Z",)"
         R"("enable_backups":true,"aws_vpc_id":"vpc-0a1b2c3d4e5f6a7b8","aws_subnet_id":"subnet-0f1e2d3c4b5a69788",)"
         R"("aws_instance_type":"r5.4xlarge","vertica_version":"10.0.1-0","use_aws_spot_instances":false,)"
         R"("database_name":"warehouse_)" +
         n + R"(","database_endpoint":"db-)" + n +
         R"(.eu-west-1.example.test:5433","enable_eon_mode":true,"available":true,)"
         R"("last_availability_check":"2020-08-07T08:05:00Z","latest_event":{"time":"2020-08-07T08:00:00Z",)"
         R"("cluster":{"state":4},"detail":{"message":"Cluster is running","description":"All nodes are up"}},)"
         R"("license_id":"lic-)" +
         n + R"(","protected_delete":true})";
}

std::string Listing() {
  std::string body = "[";
  for (std::size_t i = 0; body.size() < kBodyBytes; ++i) {
    if (i > 0) body += ',';
    body += Cluster(i);
  }
  body += ']';
  return body;
}

// Answers every connection with the listing, from a child process.
class ListingServer {
 public:
  ListingServer() {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener, 16) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
      std::perror("listing server");
      std::exit(1);
    }
    port_ = ntohs(addr.sin_port);
    pid_ = ::fork();
    if (pid_ == 0) Serve(listener);
    ::close(listener);
  }
  ~ListingServer() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  [[noreturn]] static void Serve(int listener) {
    const std::string body = Listing();
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\n\r\n";
    for (;;) {
      const int conn = ::accept(listener, nullptr, nullptr);
      if (conn < 0) continue;
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      for (const std::string* part : {&head, &body}) {
        for (std::size_t off = 0; off < part->size();) {
          const ssize_t n = ::send(conn, part->data() + off, part->size() - off, MSG_NOSIGNAL);
          if (n <= 0) break;
          off += static_cast<std::size_t>(n);
        }
      }
      ::close(conn);
    }
  }

  int port_ = 0;
  pid_t pid_ = -1;
};

// A stream that keeps nothing but the number of bytes written to it.
class CountingBuf : public std::streambuf {
 public:
  std::size_t count = 0;

 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override {
    count += static_cast<std::size_t>(n);
    return n;
  }
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) ++count;
    return c;
  }
};

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM").
std::size_t StatusBytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1)) * 1024;
  }
  return 0;
}

// Starts the peak resident size over from the current one.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

void BM_PrintLargeListing(benchmark::State& state) {
  ListingServer server;
  auto client = omx::NewClient(omx::NewConfig("orv", "v1.1.0", server.url()), "token", false);
  double worst = 0;
  std::size_t printed = 0;
  for (auto _ : state) {
    if (!ResetPeak()) {
      state.SkipWithError("cannot reset the peak resident size (/proc/self/clear_refs)");
      return;
    }
    const std::size_t before = StatusBytes("VmRSS");
    CountingBuf sink;
    std::ostream out(&sink);
    {
      auto [text, err] = client->DescribeClusters(context::Background(), "E1", false);
      if (err) {
        state.SkipWithError(err.Message().c_str());
        return;
      }
      out << text << "\n";
    }
    const std::size_t peak = StatusBytes("VmHWM");
    worst = std::max(worst, static_cast<double>(peak - before) / kBodyBytes);
    printed = sink.count;
  }
  state.counters["body_MB"] = static_cast<double>(kBodyBytes) / (1 << 20);
  state.counters["printed_MB"] = static_cast<double>(printed) / (1 << 20);
  state.counters["copies_held"] = worst;
  if (printed < kBodyBytes) state.SkipWithError("the listing was not printed whole");
  if (worst > kCopiesBudget) state.SkipWithError("the listing held more copies of the body than budgeted");
}
BENCHMARK(BM_PrintLargeListing)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
