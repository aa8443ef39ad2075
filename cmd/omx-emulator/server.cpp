#include "cmd/omx-emulator/server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>

namespace emulator {
namespace {

std::optional<std::string> Header(const httplib::Request& req, const char* name) {
  if (!req.has_header(name)) return std::nullopt;
  return req.get_header_value(name);
}

}  // namespace

std::pair<std::unique_ptr<HttpServer>, errors::Error> HttpServer::Bind(Service& service,
                                                                       const ListenAddress& address,
                                                                       const std::string& certFile,
                                                                       const std::string& keyFile) {
  std::unique_ptr<HttpServer> s(new HttpServer());
  const bool tls = !certFile.empty();
  if (tls) {
    auto ssl = std::make_unique<httplib::SSLServer>(certFile.c_str(), keyFile.c_str());
    if (!ssl->is_valid()) {
      return {nullptr,
              errors::New("cannot serve HTTPS with certificate " + certFile + " and key " + keyFile)};
    }
    s->server_ = std::move(ssl);
  } else {
    s->server_ = std::make_unique<httplib::Server>();
  }

  // All routing is ours, so every method reaches the service the same way;
  // these handlers run after the body has been read.
  httplib::Server::Handler handler = [&service](const httplib::Request& req, httplib::Response& res) {
    HttpRequest request{req.method, req.target, Header(req, "Authorization"), Header(req, "Orv-Client-Id"),
                        req.body};
    Reply reply = service.Handle(request);
    res.status = reply.Status;
    res.set_content(reply.Body, "application/json");
  };
  const std::string any = ".*";
  s->server_->Get(any, handler);
  s->server_->Post(any, handler);
  s->server_->Put(any, handler);
  s->server_->Patch(any, handler);
  s->server_->Delete(any, handler);
  // The library's default also sets SO_REUSEPORT, which would let a second
  // emulator share the port and split the requests between two states.
  s->server_->set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Idle connections are closed soon, so a stop is not held up by clients
  // that keep theirs open.
  s->server_->set_keep_alive_timeout(1);

  int port = address.Port;
  if (port == 0) {
    port = s->server_->bind_to_any_port(address.Host);
    if (port <= 0) return {nullptr, errors::New("cannot listen on " + address.Host + " (any port)")};
  } else if (!s->server_->bind_to_port(address.Host, port)) {
    return {nullptr, errors::New("cannot listen on " + address.Host + ":" + std::to_string(port) +
                                 " (in use, or not an address of this machine)")};
  }
  const bool v6 = address.Host.find(':') != std::string::npos;
  s->url_ = std::string(tls ? "https" : "http") + "://" + (v6 ? "[" + address.Host + "]" : address.Host) +
            ":" + std::to_string(port);
  return {std::move(s), errors::Error()};
}

HttpServer::~HttpServer() { Stop(); }

errors::Error HttpServer::Start(std::function<void()> onFailure) {
  thread_ = std::thread([this, onFailure = std::move(onFailure)] {
    server_->listen_after_bind();
    ended_ = true;
    if (!stopping_ && onFailure) onFailure();
  });
  // The start-up line promises a server that answers, and a stop asked for
  // before the accept loop runs would be lost.
  while (!server_->is_running() && !ended_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (ended_) return errors::New("the server stopped as it started");
  return {};
}

void HttpServer::Stop() {
  stopping_ = true;
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

}  // namespace emulator
