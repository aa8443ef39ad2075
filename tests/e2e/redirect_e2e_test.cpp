// orv following redirects from a scripted server: up to ten hops end at the
// answer, the eleventh is refused, and the token stays with the origin it was
// given for.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "omx-client/codec.h"
#include "tests/e2e/orv_process.h"
#include "tests/support/process.h"
#include "tests/support/test_server.h"

namespace e2e {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;

const std::string kToken = "redirect-e2e-token";
const std::string kListing =
    R"([{"id":"env-7","name":"at-the-end","aws_iam_role_arn":"arn:aws:iam::1:role/x"}])";

struct ChainCase {
  int redirects;
  bool followed;
  friend void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.redirects << " redirects"; }
};

class RedirectChain : public ::testing::TestWithParam<ChainCase> {
 protected:
  testsupport::TempDir home;
  testsupport::TestServer server;
};

TEST_P(RedirectChain, FollowsAtMostTen) {
  const ChainCase& c = GetParam();
  // /v1/environments -> /hop/1 -> ... -> /hop/<redirects>, which answers; every kind of
  // redirect status takes its turn.
  const std::vector<int> codes = {301, 302, 303, 307, 308};
  const std::string first = "/v1/environments";
  for (int i = 0; i < c.redirects; ++i) {
    const std::string from = i == 0 ? first : "/hop/" + std::to_string(i);
    server.On("GET", from, testsupport::Redirect(codes[i % codes.size()], "/hop/" + std::to_string(i + 1)));
  }
  server.On("GET", "/hop/" + std::to_string(c.redirects), testsupport::Json(200, kListing));

  auto r = RunOrv(home.Path(), {"environment", "describe", "-url", server.url()}, {{"ORV_TOKEN", kToken}});

  // The first request and at most ten redirected ones reach the server.
  std::vector<std::string> expectedPaths = {first};
  for (int i = 1; i <= std::min(c.redirects, 10); ++i) expectedPaths.push_back("/hop/" + std::to_string(i));
  std::vector<std::string> paths;
  for (const auto& req : server.Requests()) paths.push_back(req.path);
  EXPECT_EQ(paths, expectedPaths);

  if (c.followed) {
    ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
    EXPECT_EQ(r.Stderr, "");
    std::optional<std::vector<omx::V1EnvironmentResponse>> shown, sent;
    ASSERT_FALSE(omx::UnmarshalJSON(r.Stdout, shown)) << r.Stdout;
    ASSERT_FALSE(omx::UnmarshalJSON(kListing, sent));
    EXPECT_EQ(shown, sent);
    EXPECT_THAT(r.Stdout, EndsWith("]\n"));
  } else {
    EXPECT_EQ(r.ExitStatus, 1);
    EXPECT_EQ(r.Stdout, "");
    EXPECT_THAT(r.Stderr, StartsWith("Get \""));
    EXPECT_THAT(r.Stderr, EndsWith("\": stopped after 10 redirects\n"));
    EXPECT_EQ(r.Stderr.find('\n'), r.Stderr.size() - 1) << r.Stderr;
  }
}

INSTANTIATE_TEST_SUITE_P(Limit, RedirectChain,
                         ::testing::Values(ChainCase{1, true}, ChainCase{10, true}, ChainCase{11, false}),
                         [](const auto& info) { return std::to_string(info.param.redirects) + "Redirects"; });

enum class Target { SameOrigin, OtherPort, OtherHostName };

struct AuthorizationCase {
  std::string label;
  Target target;
  bool kept;
  friend void PrintTo(const AuthorizationCase& c, std::ostream* os) { *os << c.label; }
};

class AuthorizationAcrossRedirect : public ::testing::TestWithParam<AuthorizationCase> {
 protected:
  testsupport::TempDir home;
  testsupport::TestServer first;
  testsupport::TestServer second;
};

TEST_P(AuthorizationAcrossRedirect, StaysWithItsOrigin) {
  const AuthorizationCase& c = GetParam();
  std::string target;
  testsupport::TestServer* landing = &first;
  switch (c.target) {
    case Target::SameOrigin:
      target = first.url();
      break;
    case Target::OtherPort:
      target = second.url();
      landing = &second;
      break;
    case Target::OtherHostName:
      // The same server, reached under another name.
      target = "http://localhost:" + std::to_string(first.port());
      break;
  }
  first.On("GET", "/v1/environments", testsupport::Redirect(302, target + "/v1/landing"));
  landing->On("GET", "/v1/landing", testsupport::Json(200, "[]"));

  auto r = RunOrv(home.Path(), {"environment", "describe", "-url", first.url()}, {{"ORV_TOKEN", kToken}});
  ASSERT_EQ(r.ExitStatus, 0) << r.Stderr;
  EXPECT_EQ(r.Stdout, "[]\n");

  std::optional<testsupport::RecordedRequest> origin, landed;
  for (const auto& req : first.Requests()) {
    if (req.path == "/v1/environments") origin = req;
  }
  for (const auto& req : landing->Requests()) {
    if (req.path == "/v1/landing") landed = req;
  }
  ASSERT_TRUE(origin.has_value());
  ASSERT_TRUE(landed.has_value());
  EXPECT_EQ(origin->HeaderValues("Authorization"), std::vector<std::string>{kToken});
  if (c.kept) {
    EXPECT_EQ(landed->HeaderValues("Authorization"), std::vector<std::string>{kToken});
  } else {
    EXPECT_FALSE(landed->HasHeader("Authorization")) << landed->Header("Authorization");
  }
  // Only the credentials stay behind; the rest of the request goes on as it was.
  EXPECT_EQ(landed->Header("Accept"), "application/json");
  EXPECT_EQ(landed->Header("User-Agent"), origin->Header("User-Agent"));
}

INSTANTIATE_TEST_SUITE_P(Targets, AuthorizationAcrossRedirect,
                         ::testing::Values(AuthorizationCase{"SameOrigin", Target::SameOrigin, true},
                                           AuthorizationCase{"OtherPort", Target::OtherPort, false},
                                           AuthorizationCase{"OtherHostName", Target::OtherHostName, false}),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace e2e
