// orv against nginx terminating TLS with HTTP/2 in front of the emulator: trust
// through SSL_CERT_FILE, HTTP/2 on the wire, one connection for a whole polling
// run, and a clear refusal when the server's certificate is not trusted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "omx-client/codec.h"
#include "tests/e2e/emulator_server.h"
#include "tests/e2e/nginx_server.h"
#include "tests/e2e/orv_process.h"
#include "tests/e2e/test_pki.h"
#include "tests/support/process.h"

namespace e2e {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::string kMaster = "tls-e2e-master-token";
const std::string kClient = "4242";
// The listener whose certificate names 127.0.0.1 and localhost, and one whose
// certificate (from the same CA) names another host.
constexpr std::size_t kGoodSite = 0;
constexpr std::size_t kMisnamedSite = 1;

class NginxInFrontOfEmulator : public ::testing::Test {
 protected:
  void SetUp() override {
    auto [ca, caErr] = NewCertificateAuthority(files.Path(), "test-ca");
    ASSERT_FALSE(caErr) << caErr.Message();
    auto [cert, certErr] = NewServerCertificate(ca, files.Path(), "server", "IP:127.0.0.1,DNS:localhost");
    ASSERT_FALSE(certErr) << certErr.Message();
    auto [misnamed, misnamedErr] = NewServerCertificate(ca, files.Path(), "misnamed", "DNS:service.invalid");
    ASSERT_FALSE(misnamedErr) << misnamedErr.Message();
    caFile = ca.CertPath;

    errors::Error err = emulator.Start(files.Path(), {"--master-token", kMaster, "--client-id", kClient,
                                                      "--run-delay", "1s", "--provision-delay", "0s"});
    ASSERT_FALSE(err) << err.Message();
    err = nginx.Start(files.Path(), emulator.Port(), {cert, misnamed});
    ASSERT_FALSE(err) << err.Message();
  }

  void TearDown() override {
    nginx.Stop();
    emulator.Stop();
  }

  std::string Url(const std::string& host = "127.0.0.1", std::size_t site = kGoodSite) const {
    return "https://" + host + ":" + std::to_string(nginx.Port(site));
  }

  // orv as the master, pointed at url, trusting the certificates in trustFile.
  testsupport::ProcessResult Orv(const std::string& url, const std::string& trustFile,
                                 std::vector<std::string> words) {
    words.insert(words.end(), {"-url", url});
    return RunOrv(home.Path(), words,
                  {{"ORV_TOKEN", kMaster}, {"ORV_CLIENT_ID", kClient}, {"SSL_CERT_FILE", trustFile}});
  }

  // The access log once it holds at least count entries (nginx writes a line just
  // after the response has gone out, so it may trail the client a little).
  std::vector<AccessEntry> LogWith(std::size_t count) const {
    std::vector<AccessEntry> log;
    WaitFor(
        [&] {
          log = nginx.AccessLog();
          return log.size() >= count;
        },
        std::chrono::seconds(5));
    return log;
  }

  template <class T>
  static T Parse(const testsupport::ProcessResult& r) {
    T out{};
    errors::Error err = omx::UnmarshalJSON(r.Stdout, out);
    EXPECT_FALSE(err) << err.Message() << " in: " << r.Stdout;
    return out;
  }

  std::string CreateEnvironment(const std::string& url, const std::string& name) {
    auto r = Orv(url, caFile,
                 {"environment", "create", "-name", name, "-aws-iam-role-arn", "arn:aws:iam::1:role/x"});
    EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
    return Parse<omx::V1EnvironmentCreate201>(r).Id;
  }

  testsupport::TempDir files;
  testsupport::TempDir home;
  std::string caFile;
  EmulatorServer emulator;
  NginxServer nginx;
};

struct HostCase {
  std::string label;
  std::string host;
  friend void PrintTo(const HostCase& c, std::ostream* os) { *os << c.host; }
};

class TrustedServer : public NginxInFrontOfEmulator, public ::testing::WithParamInterface<HostCase> {};

TEST_P(TrustedServer, RequestsSucceedOverHttp2) {
  const std::string url = Url(GetParam().host);
  const std::string name = "over-" + GetParam().label;

  const std::string id = CreateEnvironment(url, name);
  ASSERT_FALSE(id.empty());
  auto described = Orv(url, caFile, {"environment", "describe", "-id", id});
  ASSERT_EQ(described.ExitStatus, 0) << described.Stderr;
  EXPECT_EQ(described.Stderr, "");
  EXPECT_EQ(Parse<omx::V1EnvironmentResponse>(described).Name, name);

  // A request with a body and one without, both carried by HTTP/2.
  std::vector<AccessEntry> log = LogWith(2);
  ASSERT_EQ(log.size(), 2u) << nginx.ErrorLog();
  EXPECT_EQ(log[0].Method, "POST");
  EXPECT_EQ(log[0].Uri, "/v1/environments");
  EXPECT_EQ(log[1].Method, "GET");
  EXPECT_EQ(log[1].Uri, "/v1/environments/" + id);
  for (const AccessEntry& e : log) {
    EXPECT_EQ(e.Protocol, "HTTP/2.0") << e.Method << " " << e.Uri;
    EXPECT_EQ(e.Status, e.Method == "POST" ? 201 : 200) << e.Method << " " << e.Uri;
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, TrustedServer,
                         ::testing::Values(HostCase{"address", "127.0.0.1"}, HostCase{"name", "localhost"}),
                         [](const auto& info) { return info.param.label; });

TEST_F(NginxInFrontOfEmulator, ClusterAdminPollsOverOneConnection) {
  const std::string url = Url();
  const std::string env = CreateEnvironment(url, "polling");
  ASSERT_FALSE(env.empty());
  auto made = Orv(url, caFile,
                  {"cluster", "create", "-name", "warehouse", "-environment-id", env, "-aws-vpc-id", "vpc-1",
                   "-aws-subnet-id", "subnet-1", "-aws-region", "us-east-1", "-vertica-version", "v12.0.4",
                   "-database-master-password", "pw", "-node-count", "3"});
  ASSERT_EQ(made.ExitStatus, 0) << made.Stderr;
  const std::string cluster = Parse<omx::V1ClusterResponse>(made).Id;
  ASSERT_FALSE(cluster.empty()) << made.Stdout;
  const std::size_t before = LogWith(2).size();
  ASSERT_EQ(before, 2u) << nginx.ErrorLog();

  // The emulator keeps the run going for a while, so orv queries its status back to
  // back several times before the output arrives.
  auto run = Orv(
      url, caFile,
      {"cluster", "admin", "-cmd", "0", "-timeout", "1m", "-environment-id", env, "-cluster-id", cluster});
  ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
  EXPECT_EQ(run.Stderr, "");
  const std::size_t outputAt = run.Stdout.find("\nOutput:\n");
  ASSERT_NE(outputAt, std::string::npos) << run.Stdout;
  // One "Status: " line per status query, up to the output.
  std::size_t polls = 0;
  std::istringstream lines(run.Stdout.substr(0, outputAt + 1));
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("Status: ")) ++polls;
  }
  ASSERT_GE(polls, 2u) << "the run ended before it could show connection reuse:\n" << run.Stdout;

  // The catalogue, the submission and every status query: all on one connection.
  std::vector<AccessEntry> log = LogWith(before + 2 + polls);
  ASSERT_EQ(log.size(), before + 2 + polls) << run.Stdout;
  const std::vector<AccessEntry> admin(log.begin() + static_cast<std::ptrdiff_t>(before), log.end());
  const std::string clusterPath = "/v1/environments/" + env + "/clusters/" + cluster;
  EXPECT_EQ(admin[0].Method + " " + admin[0].Uri, "GET /v1/defaults");
  EXPECT_EQ(admin[1].Method + " " + admin[1].Uri, "POST " + clusterPath + "/command");
  for (std::size_t i = 0; i < admin.size(); ++i) {
    if (i >= 2) {
      EXPECT_EQ(admin[i].Method, "GET");
      EXPECT_THAT(admin[i].Uri, StartsWith(clusterPath + "/command/"));
    }
    EXPECT_EQ(admin[i].Protocol, "HTTP/2.0") << admin[i].Uri;
    EXPECT_EQ(admin[i].Connection, admin[0].Connection) << "request " << i << ": " << admin[i].Uri;
  }
  // A new process opens a new connection: the serial really tells connections apart.
  EXPECT_NE(admin[0].Connection, log[before - 1].Connection);
}

enum class Trust { SystemStore, UnrelatedCa, EmptyFile, TestCa };

struct UntrustedCase {
  std::string label;
  Trust trust;
  std::size_t site;
  friend void PrintTo(const UntrustedCase& c, std::ostream* os) { *os << c.label; }
};

class UntrustedServer : public NginxInFrontOfEmulator, public ::testing::WithParamInterface<UntrustedCase> {};

TEST_P(UntrustedServer, FailsWithCertificateError) {
  const UntrustedCase& c = GetParam();
  std::string trustFile;
  switch (c.trust) {
    case Trust::SystemStore:
      trustFile = "/etc/ssl/certs/ca-certificates.crt";
      break;
    case Trust::UnrelatedCa: {
      auto [other, err] = NewCertificateAuthority(files.Path(), "unrelated-ca");
      ASSERT_FALSE(err) << err.Message();
      trustFile = other.CertPath;
      break;
    }
    case Trust::EmptyFile:
      trustFile = files.WriteFile("empty-ca.pem", "");
      break;
    case Trust::TestCa:
      trustFile = caFile;
      break;
  }
  const std::string url = Url("127.0.0.1", c.site);

  auto r = Orv(url, trustFile, {"environment", "describe"});
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_EQ(r.Stdout, "");
  // One line: the method, the URL in quotes and the cause.
  EXPECT_THAT(r.Stderr, StartsWith("Get \"" + url + "/v1/environments\": "));
  EXPECT_THAT(r.Stderr, HasSubstr("certificate"));
  EXPECT_THAT(r.Stderr, EndsWith("\n"));
  EXPECT_EQ(r.Stderr.find('\n'), r.Stderr.size() - 1) << r.Stderr;
  // Nothing reached the service.
  EXPECT_TRUE(nginx.AccessLog().empty());
}

INSTANTIATE_TEST_SUITE_P(Trust, UntrustedServer,
                         ::testing::Values(UntrustedCase{"SystemStoreOnly", Trust::SystemStore, kGoodSite},
                                           UntrustedCase{"UnrelatedCa", Trust::UnrelatedCa, kGoodSite},
                                           UntrustedCase{"EmptyCaFile", Trust::EmptyFile, kGoodSite},
                                           UntrustedCase{"TrustedCaWrongHostName", Trust::TestCa,
                                                         kMisnamedSite}),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace e2e
