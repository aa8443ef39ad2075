/*
 * Runs nginx as an HTTPS and HTTP/2 front for a local plain-HTTP upstream. Config writes one
 * server block per certificate, each on its own free loopback port, all proxying to the upstream
 * over reused HTTP/1.1 connections. Start retries TryStart up to three times with fresh ports.
 * TryStart writes the configuration, launches nginx and waits until every port accepts. AccessLog
 * reads back the custom log format written by that configuration.
 */
#include "tests/e2e/nginx_server.h"

#include <fstream>
#include <sstream>

namespace e2e {
namespace {

const char kNginx[] = "/usr/sbin/nginx";

// sites[i] is paired with ports[i], so ports must hold at least as many entries as sites; TryStart
// builds them with equal length.
std::string Config(const std::string& dir, int upstreamPort, const std::vector<ServerCertificate>& sites,
                   const std::vector<int>& ports) {
  std::ostringstream c;
  // One foreground process, so that stopping its process group stops nginx.
  c << "daemon off;\n"
       "master_process off;\n"
       "worker_processes 1;\n"
    << "pid " << dir << "/nginx.pid;\n"
    << "error_log " << dir << "/error.log info;\n"
    << "events { worker_connections 64; }\n"
       "http {\n"
       "  log_format e2e '$server_port $connection $server_protocol $request_method $request_uri $status';\n"
    << "  access_log " << dir << "/access.log e2e;\n";
  // The packaged defaults point into /var/lib/nginx.
  for (const char* kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
    // Each temporary folder goes under dir, so the server writes nothing outside the test's
    // folder.
    c << "  " << kind << "_temp_path " << dir << "/" << kind << "_temp;\n";
  }
  // A client that polls back to back must keep its one connection: the default
  // would close it after 1000 requests.
  c << "  keepalive_requests 1000000;\n"
       "  keepalive_timeout 60s;\n"
    << "  upstream service { server 127.0.0.1:" << upstreamPort << "; keepalive 4; }\n";
  // HTTP/1.1 with an emptied Connection header is what lets nginx keep upstream connections open
  // for reuse; without them each proxied request would use a new connection.
  for (std::size_t i = 0; i < sites.size(); ++i) {
    c << "  server {\n"
      << "    listen 127.0.0.1:" << ports[i] << " ssl http2;\n"
      << "    ssl_certificate " << sites[i].CertPath << ";\n"
      << "    ssl_certificate_key " << sites[i].KeyPath << ";\n"
      << "    location / {\n"
         "      proxy_pass http://service;\n"
         "      proxy_http_version 1.1;\n"
         "      proxy_set_header Connection \"\";\n"
         "    }\n"
         "  }\n";
  }
  c << "}\n";
  return c.str();
}

}  // namespace

errors::Error NginxServer::Start(const std::string& dir, int upstreamPort,
                                 const std::vector<ServerCertificate>& sites) {
  // A free port can be taken by someone else before nginx binds it; try afresh then.
  errors::Error err;
  // err keeps only the last attempt's error, which is what a total failure returns.
  for (int attempt = 0; attempt < 3; ++attempt) {
    err = TryStart(dir, upstreamPort, sites);
    if (!err) return {};
  }
  return err;
}

errors::Error NginxServer::TryStart(const std::string& dir, int upstreamPort,
                                    const std::vector<ServerCertificate>& sites) {
  // Stopping any earlier attempt first releases its ports before new ones are picked.
  process_.Stop();
  ports_.clear();
  for (std::size_t i = 0; i < sites.size(); ++i) ports_.push_back(FreePort());
  accessLogPath_ = dir + "/access.log";
  errorLogPath_ = dir + "/error.log";
  const std::string configPath = dir + "/nginx.conf";
  {
    std::ofstream conf(configPath, std::ios::trunc);
    conf << Config(dir, upstreamPort, sites, ports_);
    // The flush is checked so a failed write is reported before nginx reads a partial file.
    if (!conf.flush()) return errors::New("cannot write " + configPath);
  }
  // -e: where start-up errors go before the configuration is read.
  if (errors::Error err = process_.Start(kNginx, {"nginx", "-p", dir, "-c", configPath, "-e", errorLogPath_},
                                         {}, dir + "/nginx.out")) {
    return err;
  }
  auto allAccept = [&] {
    for (int port : ports_) {
      if (!Accepts(port)) return false;
    }
    return true;
  };
  // The wait ends early if nginx exits, since its ports will then never accept.
  WaitFor([&] { return allAccept() || !process_.Running(); }, std::chrono::seconds(5));
  // Both conditions are checked again because the wait also ends on timeout without either
  // holding.
  if (process_.Running() && allAccept()) return {};
  process_.Stop();
  return errors::New("nginx did not start:\n" + ReadFile(dir + "/nginx.out") + ErrorLog());
}

// Each line is split on whitespace into the six fields in the order of the e2e log format. A line
// that does not yield all six is skipped rather than reported.
std::vector<AccessEntry> NginxServer::AccessLog() const {
  std::vector<AccessEntry> entries;
  std::istringstream lines(ReadFile(accessLogPath_));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    AccessEntry e;
    if (fields >> e.Port >> e.Connection >> e.Protocol >> e.Method >> e.Uri >> e.Status) entries.push_back(e);
  }
  return entries;
}

}  // namespace e2e
