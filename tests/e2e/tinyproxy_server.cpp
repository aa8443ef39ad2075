#include "tests/e2e/tinyproxy_server.h"

#include <fstream>
#include <sstream>

namespace e2e {
namespace {

const char kTinyproxy[] = "/usr/bin/tinyproxy";

}  // namespace

errors::Error TinyproxyServer::Start(const std::string& dir) {
  // tinyproxy cannot pick its own port, and the one chosen may be taken meanwhile.
  errors::Error err;
  for (int attempt = 0; attempt < 3; ++attempt) {
    err = TryStart(dir);
    if (!err) return {};
  }
  return err;
}

errors::Error TinyproxyServer::TryStart(const std::string& dir) {
  process_.Stop();
  port_ = FreePort();
  logPath_ = dir + "/tinyproxy.log";
  const std::string configPath = dir + "/tinyproxy.conf";
  {
    // No ConnectPort line: CONNECT is allowed to any port, the test servers' included.
    std::ofstream conf(configPath, std::ios::trunc);
    conf << "Port " << port_ << "\n"
         << "Listen 127.0.0.1\n"
         << "Timeout 30\n"
         << "LogFile \"" << logPath_ << "\"\n"
         << "LogLevel Info\n"
         << "PidFile \"" << dir << "/tinyproxy.pid\"\n"
         << "MaxClients 16\n"
         << "Allow 127.0.0.1\n";
    if (!conf.flush()) return errors::New("cannot write " + configPath);
  }
  const std::string outputPath = dir + "/tinyproxy.out";
  if (errors::Error err = process_.Start(kTinyproxy, {"tinyproxy", "-d", "-c", configPath}, {}, outputPath)) {
    return err;
  }
  WaitFor([&] { return Accepts(port_) || !process_.Running(); }, std::chrono::seconds(5));
  if (process_.Running() && Accepts(port_)) return {};
  process_.Stop();
  return errors::New("tinyproxy did not start:\n" + ReadFile(outputPath) + Log());
}

std::vector<std::string> TinyproxyServer::Requests() const {
  // "CONNECT   Dec 15 22:18:18.111 [5027]: Request (file descriptor 5): CONNECT 127.0.0.1:18443 HTTP/1.1"
  const std::string marker = "]: Request (file descriptor ";
  std::vector<std::string> requests;
  std::istringstream lines(Log());
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find(marker);
    if (at == std::string::npos) continue;
    const std::size_t start = line.find("): ", at);
    if (start != std::string::npos) requests.push_back(line.substr(start + 3));
  }
  return requests;
}

}  // namespace e2e
