#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "cmd/omx-emulator/options.h"
#include "cmd/omx-emulator/service.h"
#include "pkg/errors/errors.h"

namespace httplib {
class Server;
}

namespace emulator {

// The HTTP(S) front of the service: every request, whatever its method and
// path, goes to Service::Handle, and its reply goes back as JSON.
class HttpServer {
 public:
  // Binds address (port 0: any free port); with certFile and keyFile set it
  // serves HTTPS. Nothing is served before Run.
  static std::pair<std::unique_ptr<HttpServer>, errors::Error> Bind(Service& service,
                                                                    const ListenAddress& address,
                                                                    const std::string& certFile,
                                                                    const std::string& keyFile);
  ~HttpServer();

  // "http://127.0.0.1:8080": scheme, host and the port actually bound.
  const std::string& Url() const { return url_; }

  // Starts serving on a thread of its own and returns once requests are
  // being accepted. onFailure is called (on that thread) if serving ends
  // without Stop having been asked for.
  errors::Error Start(std::function<void()> onFailure);
  // Stops serving and waits for the serving thread. Safe to call twice.
  void Stop();

 private:
  HttpServer() = default;

  std::unique_ptr<httplib::Server> server_;
  std::string url_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> ended_{false};
};

}  // namespace emulator
