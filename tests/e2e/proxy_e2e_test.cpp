// orv through a real forward proxy (tinyproxy): which of the standard proxy
// variables it follows for an https and a plain-http service, and when NO_PROXY
// sends it straight to the service.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/e2e/emulator_server.h"
#include "tests/e2e/nginx_server.h"
#include "tests/e2e/orv_process.h"
#include "tests/e2e/test_pki.h"
#include "tests/e2e/tinyproxy_server.h"
#include "tests/support/process.h"

namespace e2e {
namespace {

const std::string kMaster = "proxy-e2e-master-token";
const std::string kClient = "5151";
// Stands for the proxy's URL in the cases below.
const std::string kProxy = "<proxy>";

enum class Service { Https, PlainHttp };
enum class Expect { Direct, Tunnel, Forward };

struct ProxyCase {
  std::string label;
  Service service;
  std::map<std::string, std::string> env;
  Expect expect;
  friend void PrintTo(const ProxyCase& c, std::ostream* os) { *os << c.label; }
};

class ProxyVariables : public ::testing::TestWithParam<ProxyCase> {
 protected:
  void SetUp() override {
    auto [ca, caErr] = NewCertificateAuthority(files.Path(), "test-ca");
    ASSERT_FALSE(caErr) << caErr.Message();
    auto [cert, certErr] = NewServerCertificate(ca, files.Path(), "server", "IP:127.0.0.1,DNS:localhost");
    ASSERT_FALSE(certErr) << certErr.Message();
    caFile = ca.CertPath;

    errors::Error err = emulator.Start(files.Path(), {"--master-token", kMaster, "--client-id", kClient});
    ASSERT_FALSE(err) << err.Message();
    err = nginx.Start(files.Path(), emulator.Port(), {cert});
    ASSERT_FALSE(err) << err.Message();
    err = proxy.Start(files.Path());
    ASSERT_FALSE(err) << err.Message();
  }

  void TearDown() override {
    proxy.Stop();
    nginx.Stop();
    emulator.Stop();
  }

  testsupport::TempDir files;
  testsupport::TempDir home;
  std::string caFile;
  EmulatorServer emulator;
  NginxServer nginx;
  TinyproxyServer proxy;
};

TEST_P(ProxyVariables, ChooseTheRoute) {
  const ProxyCase& c = GetParam();
  const std::string url =
      c.service == Service::Https ? "https://127.0.0.1:" + std::to_string(nginx.Port()) : emulator.Url();
  std::map<std::string, std::string> env = {
      {"ORV_TOKEN", kMaster}, {"ORV_CLIENT_ID", kClient}, {"SSL_CERT_FILE", caFile}};
  for (const auto& [name, value] : c.env) env[name] = value == kProxy ? proxy.Url() : value;

  auto r = RunOrv(home.Path(), {"environment", "describe", "-url", url}, env);
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr << proxy.Log();
  EXPECT_EQ(r.Stderr, "");

  std::vector<std::string> expected;
  const std::string hostPort = url.substr(url.find("//") + 2);
  if (c.expect == Expect::Tunnel) expected = {"CONNECT " + hostPort + " HTTP/1.1"};
  if (c.expect == Expect::Forward) expected = {"GET " + url + "/v1/environments HTTP/1.1"};
  EXPECT_EQ(proxy.Requests(), expected) << proxy.Log();

  if (c.service == Service::Https) {
    // Tunnelled or not, the request reached nginx, still over HTTP/2.
    std::vector<AccessEntry> log;
    WaitFor(
        [&] {
          log = nginx.AccessLog();
          return !log.empty();
        },
        std::chrono::seconds(5));
    ASSERT_EQ(log.size(), 1u) << nginx.ErrorLog();
    EXPECT_EQ(log[0].Uri, "/v1/environments");
    EXPECT_EQ(log[0].Protocol, "HTTP/2.0");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Variables, ProxyVariables,
    ::testing::Values(
        ProxyCase{"HttpsProxyUpperCase", Service::Https, {{"HTTPS_PROXY", kProxy}}, Expect::Tunnel},
        ProxyCase{"HttpsProxyLowerCase", Service::Https, {{"https_proxy", kProxy}}, Expect::Tunnel},
        ProxyCase{"NoProxyUpperCaseNamesHost",
                  Service::Https,
                  {{"HTTPS_PROXY", kProxy}, {"NO_PROXY", "127.0.0.1"}},
                  Expect::Direct},
        ProxyCase{"NoProxyLowerCaseNamesHost",
                  Service::Https,
                  {{"https_proxy", kProxy}, {"no_proxy", "127.0.0.1"}},
                  Expect::Direct},
        ProxyCase{"NoProxyNamesOtherHost",
                  Service::Https,
                  {{"HTTPS_PROXY", kProxy}, {"NO_PROXY", "service.invalid"}},
                  Expect::Tunnel},
        ProxyCase{"HttpProxyNotForHttps", Service::Https, {{"HTTP_PROXY", kProxy}}, Expect::Direct},
        ProxyCase{"HttpProxyForPlainHttp", Service::PlainHttp, {{"HTTP_PROXY", kProxy}}, Expect::Forward},
        ProxyCase{"HttpsProxyNotForPlainHttp", Service::PlainHttp, {{"HTTPS_PROXY", kProxy}}, Expect::Direct},
        ProxyCase{"NoProxyForPlainHttp",
                  Service::PlainHttp,
                  {{"HTTP_PROXY", kProxy}, {"NO_PROXY", "127.0.0.1"}},
                  Expect::Direct}),
    [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace e2e
