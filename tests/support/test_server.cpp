#include "tests/support/test_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace testsupport {
namespace {

// Caps the requests served on one connection; the same value is given to httplib and to the loop
// in process_and_close_socket.
constexpr size_t kKeepAliveMaxCount = 100000;
// Idle wait between requests on a kept-alive connection: 30 s, which WaitForRequest turns into
// 30000 ms.
constexpr int kKeepAliveTimeoutSec = 30;
// Wait for each read or write; for TLS it also becomes the 10 s socket send and receive timeouts.
constexpr int kIoTimeoutMs = 10000;
// Waits are cut into 20 ms polls so stopping_ is checked between them; a 10000 ms wait is at most
// 500 polls.
constexpr int kPollSliceMs = 20;

// Lowercases ASCII letters only and leaves other bytes as they are, for case-insensitive header
// name comparison.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Strips only spaces and tabs at both ends; "  a b \t" gives "a b", and an all-blank value becomes
// "" and is kept.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Formats the oldest queued OpenSSL error code into a 256-byte buffer.
std::string OpenSSLError() {
  unsigned long e = ERR_get_error();
  if (e == 0) return "unknown OpenSSL error";
  char buf[256];
  ERR_error_string_n(e, buf, sizeof buf);
  return buf;
}

// Parses the head of one request from the bytes read for it. The standard parser
// decodes header values and drops empty ones; tests need them exactly as sent.
void ParseHead(std::string_view raw, RecordedRequest& rec) {
  // With no blank line, end is npos and the whole of raw is treated as head.
  auto end = raw.find("\r\n\r\n");
  std::string_view head = raw.substr(0, end);
  bool first = true;
  while (!head.empty()) {
    auto eol = head.find("\r\n");
    std::string_view line = head.substr(0, eol);
    head = eol == std::string_view::npos ? std::string_view() : head.substr(eol + 2);
    if (first) {
      first = false;
      auto sp1 = line.find(' ');
      auto sp2 = line.rfind(' ');
      // The request line needs two distinct spaces; otherwise method stays empty and Handle falls
      // back to httplib's parse. "GET /a?b=1 HTTP/1.1" gives sp1=3, sp2=10 and target substr(4, 6)
      // = "/a?b=1".
      if (sp1 == std::string_view::npos || sp2 == sp1) continue;
      rec.method = std::string(line.substr(0, sp1));
      rec.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
      rec.version = std::string(line.substr(sp2 + 1));
      continue;
    }
    auto colon = line.find(':');
    // Lines without a colon are skipped; the name is kept untrimmed and the value is trimmed.
    if (colon == std::string_view::npos) continue;
    rec.headers.emplace_back(std::string(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
  }
  // Splits on the first "?": "/a?b=1" gives path "/a" and query "b=1"; with no "?", q is npos and
  // path is the whole target.
  auto q = rec.target.find('?');
  rec.path = rec.target.substr(0, q);
  rec.query = q == std::string::npos ? "" : rec.target.substr(q + 1);
}

// One accepted connection, plain or TLS, as the stream the HTTP parser reads. It
// keeps a copy of every byte read so that the raw request head can be recorded.
class ConnStream : public httplib::Stream {
 public:
  // stopping_ is held by reference, so the referenced atomic must outlive the stream.
  ConnStream(int sock, SSL* ssl, const std::atomic<bool>& stopping)
      : sock_(sock), ssl_(ssl), stopping_(stopping) {}

  // Both return false on timeout, poll error or server stop, which read and write turn into -1.
  bool is_readable() const override { return WaitFor(POLLIN, kIoTimeoutMs); }
  bool is_writable() const override { return WaitFor(POLLOUT, kIoTimeoutMs); }

  // SSL_read takes an int, so size is capped at 1<<30; any non-positive TLS result is -1, while
  // recv reports a closed peer as 0.
  ssize_t read(char* ptr, size_t size) override {
    if (!is_readable()) return -1;
    ssize_t n;
    if (ssl_ != nullptr) {
      int r = SSL_read(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
      n = r > 0 ? r : -1;
    } else {
      n = ::recv(sock_, ptr, size, 0);
    }
    if (n > 0) raw.append(ptr, static_cast<size_t>(n));
    return n;
  }

  ssize_t write(const char* ptr, size_t size) override {
    // After a raw reply, httplib's formed response is reported as written but dropped, so the
    // client sees only the raw bytes.
    if (discard_writes) return static_cast<ssize_t>(size);
    return WriteNow(ptr, size);
  }

  // Ignores discard_writes; Handle uses it to send raw bytes. MSG_NOSIGNAL makes a write to a
  // closed peer return -1 instead of raising SIGPIPE.
  ssize_t WriteNow(const char* ptr, size_t size) {
    if (!is_writable()) return -1;
    if (ssl_ != nullptr) {
      int r = SSL_write(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
      return r > 0 ? r : -1;
    }
    return ::send(sock_, ptr, size, MSG_NOSIGNAL);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(::getpeername, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { Address(::getsockname, ip, port); }
  socket_t socket() const override { return sock_; }

  // Waits until a request starts to arrive; false when the peer closed, the
  // connection idled too long or the server is stopping.
  bool WaitForRequest() const { return WaitFor(POLLIN, kKeepAliveTimeoutSec * 1000); }

  // Cleared before each request in process_and_close_socket, so ParseHead sees the current
  // request's head first.
  std::string raw;              // bytes read since the current request began
  bool discard_writes = false;  // set after a raw reply: the formed one is dropped
  // Set together with discard_writes by a raw reply; it ends the connection loop after the current
  // request.
  bool close_after = false;

 private:
  // Bytes already decrypted inside SSL are invisible to poll on the socket, so SSL_pending is
  // checked first to avoid waiting for data that has already arrived.
  bool WaitFor(short events, int timeoutMs) const {
    if (events == POLLIN && ssl_ != nullptr && SSL_pending(ssl_) > 0) return true;
    for (int waited = 0; waited < timeoutMs; waited += kPollSliceMs) {
      if (stopping_) return false;
      pollfd p{sock_, events, 0};
      int r = ::poll(&p, 1, kPollSliceMs);
      // Any poll error, EINTR included, counts as not ready.
      if (r < 0) return false;
      if (r > 0) return true;
    }
    return false;
  }

  template <class F>
  void Address(F getter, std::string& ip, int& port) const {
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    // If the getter fails, ip and port are left untouched.
    if (getter(sock_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return;
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &addr.sin_addr, buf, sizeof buf);
    ip = buf;
    port = ntohs(addr.sin_port);
  }

  int sock_;
  SSL* ssl_;
  const std::atomic<bool>& stopping_;
};

// Set by process_and_close_socket for the connection its thread is serving; Handle runs inside
// process_request on that thread and finds the stream here.
thread_local ConnStream* currentStream = nullptr;
thread_local int currentConnection = 0;

}  // namespace

Reply Json(int status, std::string body) { return Text(status, "application/json", std::move(body)); }

Reply Text(int status, std::string content_type, std::string body) {
  Reply r;
  r.status = status;
  r.content_type = std::move(content_type);
  r.body = std::move(body);
  return r;
}

Reply Redirect(int status, std::string location) {
  Reply r;
  r.status = status;
  r.headers.emplace_back("Location", std::move(location));
  return r;
}

// Handle ignores status, headers and body when raw is set.
Reply Raw(std::string bytes) {
  Reply r;
  r.raw = std::move(bytes);
  return r;
}

bool RecordedRequest::HasHeader(std::string_view name) const { return !HeaderValues(name).empty(); }

std::string RecordedRequest::Header(std::string_view name) const {
  auto values = HeaderValues(name);
  return values.empty() ? std::string() : values.front();
}

// Compares lowered names, so "content-type" matches "Content-Type"; values come back in the order
// sent.
std::vector<std::string> RecordedRequest::HeaderValues(std::string_view name) const {
  std::vector<std::string> out;
  std::string want = Lower(name);
  for (const auto& [k, v] : headers) {
    if (Lower(k) == want) out.push_back(v);
  }
  return out;
}

class TestServer::Impl : public httplib::Server {
 public:
  // ctx_ is created only when tls is given, and tls() reports plain or TLS by it. SSL_CTX_free
  // accepts a null pointer, so the failure path is sound when SSL_CTX_new itself failed.
  explicit Impl(const TlsFiles* tls) {
    if (tls != nullptr) {
      ctx_ = SSL_CTX_new(TLS_server_method());
      if (ctx_ == nullptr || SSL_CTX_use_certificate_chain_file(ctx_, tls->cert_path.c_str()) != 1 ||
          SSL_CTX_use_PrivateKey_file(ctx_, tls->key_path.c_str(), SSL_FILETYPE_PEM) != 1) {
        std::string why = OpenSSLError();
        SSL_CTX_free(ctx_);
        throw std::runtime_error("test server: cannot load TLS files: " + why);
      }
    }
    set_keep_alive_max_count(kKeepAliveMaxCount);
    set_keep_alive_timeout(kKeepAliveTimeoutSec);
    // A pattern matching any text, newlines included, so every target of these six methods reaches
    // Handle, which does the routing itself.
    const std::string any = R"([\s\S]*)";
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Handle(req, res); };
    Get(any, handler);
    Post(any, handler);
    Put(any, handler);
    Patch(any, handler);
    Delete(any, handler);
    Options(any, handler);

    // A non-positive port means binding failed; ctx_ is null in plain mode, which SSL_CTX_free
    // tolerates.
    port_ = bind_to_any_port("127.0.0.1");
    if (port_ <= 0) {
      SSL_CTX_free(ctx_);
      throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    thread_ = std::thread([this] { listen_after_bind(); });
    // stop() only takes effect once the loop runs.
    while (!is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // stopping_ is set before stop() so connection loops blocked in WaitFor give up within one poll
  // slice instead of waiting out their timeouts.
  ~Impl() override {
    stopping_ = true;
    stop();
    thread_.join();
    SSL_CTX_free(ctx_);
  }

  int port() const { return port_; }
  bool tls() const { return ctx_ != nullptr; }

  // Replaces any earlier script for the same method and path and restarts its sequence at the
  // first reply.
  void Script(const std::string& method, const std::string& path, std::vector<Reply> replies) {
    std::lock_guard<std::mutex> lock(mu_);
    routes_[{method, path}] = Route{std::move(replies), 0};
  }

  void SetDefault(Reply reply) {
    std::lock_guard<std::mutex> lock(mu_);
    default_ = std::move(reply);
  }

  // Returns a copy taken under the lock, so callers get a snapshot while server threads keep
  // appending.
  std::vector<RecordedRequest> Requests() const {
    std::lock_guard<std::mutex> lock(mu_);
    return requests_;
  }

  // Route counters and the connection count are not reset.
  void ClearRequests() {
    std::lock_guard<std::mutex> lock(mu_);
    requests_.clear();
  }

  int ConnectionCount() const { return connections_; }

 private:
  // next counts replies served and may run past the end; Handle clamps the index.
  struct Route {
    std::vector<Reply> replies;
    size_t next = 0;
  };

  // Serves one connection: TLS handshake when configured, then requests until the
  // peer closes, the keep-alive limits are reached or the server stops.
  bool process_and_close_socket(socket_t sock) override {
    // Pre-increment numbers connections from 1; the atomic gives concurrent connections distinct
    // numbers.
    currentConnection = ++connections_;
    // Replies go out as head and body in separate writes; without this the body
    // waits for the client's delayed acknowledgement.
    int one = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    SSL* ssl = nullptr;
    bool ok = true;
    if (ctx_ != nullptr) {
      // The TLS handshake does not go through the poll waits, so these socket timeouts bound
      // SSL_accept to 10 s.
      timeval tv{kIoTimeoutMs / 1000, 0};
      setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      setsockopt(sock, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
      ssl = SSL_new(ctx_);
      // A failed handshake skips the request loop, but the socket is still closed and false is
      // returned.
      ok = ssl != nullptr && SSL_set_fd(ssl, sock) == 1 && SSL_accept(ssl) == 1;
    }
    if (ok) {
      // The stream lives in this frame, and currentStream is reset before the frame ends.
      ConnStream stream(sock, ssl, stopping_);
      currentStream = &stream;
      // Each pass serves one request; the loop ends at the cap, on idle timeout, peer close or
      // server stop.
      for (size_t n = 0; n < kKeepAliveMaxCount && stream.WaitForRequest(); ++n) {
        stream.raw.clear();
        bool closed = false;
        // A failed request, httplib asking to close, or a raw reply ends the loop.
        bool served = process_request(stream, false, closed, [](httplib::Request&) {});
        if (!served || closed || stream.close_after) break;
      }
      currentStream = nullptr;
    }
    // SSL_shutdown sends the TLS close notice before the socket itself is shut down.
    if (ssl != nullptr) {
      SSL_shutdown(ssl);
      SSL_free(ssl);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return ok;
  }

  void Handle(const httplib::Request& req, httplib::Response& res) {
    RecordedRequest rec;
    // The raw head supplies headers exactly as sent; the body is taken from httplib after transfer
    // decoding.
    if (currentStream != nullptr) ParseHead(currentStream->raw, rec);
    if (rec.method.empty()) {  // not expected; fall back to the parsed form
      rec.method = req.method;
      rec.target = req.target;
      rec.path = req.path;
    }
    rec.body = req.body;
    rec.connection = currentConnection;

    Reply reply;
    {
      std::lock_guard<std::mutex> lock(mu_);
      requests_.push_back(rec);
      // The exact target is tried first, then its path: a route "/x?a=1" matches only that target,
      // while "/x" also matches "/x?a=2".
      auto it = routes_.find({rec.method, rec.target});
      if (it == routes_.end()) it = routes_.find({rec.method, rec.path});
      // A route with no replies is treated as unscripted and gets default_.
      if (it != routes_.end() && !it->second.replies.empty()) {
        Route& r = it->second;
        // With {running, done}: next 0 gives running, 1 gives done, and 2 gives min(2,1)=1, done
        // again.
        reply = r.replies[std::min(r.next, r.replies.size() - 1)];
        ++r.next;
      } else {
        reply = default_;
      }
    }

    // Partial writes are looped over, stopping at the first error; res stays untouched because the
    // formed response is discarded.
    if (reply.raw) {
      if (currentStream != nullptr) {
        const std::string& bytes = *reply.raw;
        size_t off = 0;
        while (off < bytes.size()) {
          ssize_t n = currentStream->WriteNow(bytes.data() + off, bytes.size() - off);
          if (n <= 0) break;
          off += static_cast<size_t>(n);
        }
        currentStream->discard_writes = true;
        currentStream->close_after = true;
      }
      return;
    }
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    // A non-empty content_type is set after the scripted headers.
    if (!reply.content_type.empty()) res.set_header("Content-Type", reply.content_type);
    res.body = reply.body;
  }

  SSL_CTX* ctx_ = nullptr;
  int port_ = 0;
  std::thread thread_;
  // Shared by reference with every ConnStream.
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  mutable std::mutex mu_;
  // Keyed by method and path as scripted, with any query included.
  std::map<std::pair<std::string, std::string>, Route> routes_;
  Reply default_ = Text(404, "text/plain; charset=utf-8", "404 page not found\n");
  std::vector<RecordedRequest> requests_;
};

// A null TlsFiles pointer selects plain HTTP.
TestServer::TestServer() : impl_(std::make_unique<Impl>(nullptr)) {}
TestServer::TestServer(const TlsFiles& tls) : impl_(std::make_unique<Impl>(&tls)) {}
TestServer::~TestServer() = default;

int TestServer::port() const { return impl_->port(); }

std::string TestServer::url() const {
  return std::string(impl_->tls() ? "https" : "http") + "://127.0.0.1:" + std::to_string(port());
}

void TestServer::On(const std::string& method, const std::string& path, Reply reply) {
  impl_->Script(method, path, {std::move(reply)});
}

void TestServer::OnSequence(const std::string& method, const std::string& path, std::vector<Reply> replies) {
  impl_->Script(method, path, std::move(replies));
}

void TestServer::SetDefault(Reply reply) { impl_->SetDefault(std::move(reply)); }

std::vector<RecordedRequest> TestServer::Requests() const { return impl_->Requests(); }

void TestServer::ClearRequests() { impl_->ClearRequests(); }

int TestServer::ConnectionCount() const { return impl_->ConnectionCount(); }

TlsFiles WriteSelfSignedCert(const std::string& dir) {
  TlsFiles files{dir + "/cert.pem", dir + "/key.pem"};
  // A P-256 elliptic-curve key that both signs the certificate and is its public key.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  auto fail = [&](const std::string& what) {
    std::string why = OpenSSLError();
    X509_free(cert);
    EVP_PKEY_free(key);
    throw std::runtime_error("self-signed certificate: " + what + ": " + why);
  };
  if (key == nullptr || cert == nullptr) fail("key");
  // Version value 2 means X.509 v3, which the extensions below require.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(
      X509_get_serialNumber(cert),
      static_cast<long>(std::chrono::system_clock::now().time_since_epoch().count() & 0x7fffffff));
  // Valid from one hour ago, allowing some clock skew, until one year ahead.
  X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600L * 24 * 365);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                             -1, -1, 0);
  // The issuer equals the subject, making the certificate self-signed.
  X509_set_issuer_name(cert, name);
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
  for (auto [nid, value] : {std::pair{NID_basic_constraints, "critical,CA:TRUE"},
                            std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"}}) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
    if (ext == nullptr) fail("extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  }
  if (X509_sign(cert, key, EVP_sha256()) == 0) fail("sign");

  FILE* f = std::fopen(files.cert_path.c_str(), "w");
  // If this fails, fail throws before the key file is written.
  if (f == nullptr) fail("cannot write " + files.cert_path);
  bool ok = PEM_write_X509(f, cert) == 1;
  std::fclose(f);
  f = std::fopen(files.key_path.c_str(), "w");
  if (f == nullptr) fail("cannot write " + files.key_path);
  ok = ok && PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
  std::fclose(f);
  // Both files are attempted; ok carries failures from either PEM write.
  if (!ok) fail("PEM");
  X509_free(cert);
  EVP_PKEY_free(key);
  return files;
}

}  // namespace testsupport
