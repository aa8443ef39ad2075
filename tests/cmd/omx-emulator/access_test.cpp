// Who may call what: master token with its client id, environment tokens
// limited to their environment, 401 for missing or unknown credentials, 403
// outside a token's scope.
#include <map>

#include "cmd/omx-emulator/persistence.h"
#include "tests/cmd/omx-emulator/service_fixture.h"

namespace emulator::testing {
namespace {

// One row of the access table: the caller, the HTTP method and path, and the status the service
// must answer with.
struct AccessCase {
  std::string name;
  std::string
      caller;  // "master", "A", "B" (environment tokens), "none", "bogus", "master-no-id", "master-bad-id"
  std::string method;
  std::string target;  // "{A}" and "{B}" stand for the two environment ids
  // Expected HTTP status; any reply of 400 or above must also carry a non-empty message.
  int status;
};

class AccessTest : public ServiceTest, public ::testing::WithParamInterface<AccessCase> {};

TEST_P(AccessTest, AnswersWithTheStatusOfTheCallersScope) {
  const AccessCase& c = GetParam();
  // Two environments are created afresh for every row, so {A} and {B} always name real ids, and A
  // and B act with their own tokens.
  const omx::V1EnvironmentCreate201 a = NewEnvironment("env-a");
  const omx::V1EnvironmentCreate201 b = NewEnvironment("env-b");
  std::string target = c.target;
  // Replaces every occurrence of each placeholder, e.g. "/v1/environments/{A}/clusters" becomes
  // "/v1/environments/" + a.Id + "/clusters"; a target without placeholders is left as it is.
  for (auto [from, to] : std::map<std::string, std::string>{{"{A}", a.Id}, {"{B}", b.Id}}) {
    for (auto pos = target.find(from); pos != std::string::npos; pos = target.find(from)) {
      target.replace(pos, from.size(), to);
    }
  }
  std::string body;
  // Only the two POST create routes get a body, holding just the fields the master rows need for
  // their 201; the environment-token rows send the same body.
  if (c.method == "POST" && target == "/v1/environments") body = R"({"name":"new","aws_iam_role_arn":"arn"})";
  if (c.method == "POST" && target == "/v1/licenses") body = R"({"name":"lic","content":"text"})";

  // One branch matches the caller name; a name none of them matches leaves r default-constructed.
  Reply r;
  if (c.caller == "master") r = AsMaster(c.method, target, body);
  // master-no-id sends the master token with no client id at all, while master-bad-id sends
  // "4243", which its row expects to be refused with 401.
  if (c.caller == "master-no-id") r = Send(c.method, target, body, kMasterToken, std::nullopt);
  if (c.caller == "master-bad-id") r = Send(c.method, target, body, kMasterToken, "4243");
  if (c.caller == "A") r = AsToken(a.ApiToken, c.method, target, body);
  if (c.caller == "B") r = AsToken(b.ApiToken, c.method, target, body);
  // none sends no token and empty sends an empty token string; both rows expect 401.
  if (c.caller == "none") r = Send(c.method, target, body, std::nullopt, std::nullopt);
  if (c.caller == "empty") r = Send(c.method, target, body, "", std::nullopt);
  // A token that was never issued by the service, expected to give 401 rather than 403.
  if (c.caller == "bogus") r = AsToken("omx_env_not-a-token", c.method, target, body);

  EXPECT_EQ(r.Status, c.status) << r.Body;
  // Every error reply must explain itself through a non-empty message.
  if (r.Status >= 400) {
    EXPECT_NE(Message(r), "") << r.Body;
  }
}

// Each row's name becomes the test's name suffix, so names must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Rules, AccessTest,
    ::testing::Values(AccessCase{"NoToken", "none", "GET", "/v1/defaults", 401},
                      AccessCase{"EmptyToken", "empty", "GET", "/v1/environments", 401},
                      AccessCase{"UnknownToken", "bogus", "GET", "/v1/licenses", 401},
                      AccessCase{"MasterWithoutClientId", "master-no-id", "GET", "/v1/environments", 401},
                      AccessCase{"MasterWithOtherClientId", "master-bad-id", "GET", "/v1/environments", 401},
                      AccessCase{"MasterReadsAnyEnvironment", "master", "GET", "/v1/environments/{B}", 200},
                      AccessCase{"MasterUnknownEnvironment", "master", "GET", "/v1/environments/nope", 404},
                      AccessCase{"TokenReadsItsEnvironment", "A", "GET", "/v1/environments/{A}", 200},
                      AccessCase{"TokenReadsItsClusters", "A", "GET", "/v1/environments/{A}/clusters", 200},
                      AccessCase{"TokenOtherEnvironment", "A", "GET", "/v1/environments/{B}", 403},
                      AccessCase{"TokenOtherEnvironmentsClusters", "B", "GET",
                                 "/v1/environments/{A}/clusters", 403},
                      AccessCase{"TokenUnknownEnvironment", "A", "GET", "/v1/environments/nope", 403},
                      AccessCase{"TokenResetsOtherToken", "A", "PUT", "/v1/environments/{B}/token", 403},
                      AccessCase{"TokenCreatesEnvironment", "A", "POST", "/v1/environments", 403},
                      AccessCase{"TokenDeletesItsEnvironment", "A", "DELETE", "/v1/environments/{A}", 403},
                      AccessCase{"TokenCreatesLicense", "A", "POST", "/v1/licenses", 403},
                      AccessCase{"TokenReadsLicenses", "A", "GET", "/v1/licenses", 200},
                      AccessCase{"TokenReadsDefaults", "B", "GET", "/v1/defaults", 200},
                      AccessCase{"TokenReadsInitMaterial", "B", "GET", "/v1/environments/init", 200},
                      AccessCase{"MasterCreatesEnvironment", "master", "POST", "/v1/environments", 201},
                      AccessCase{"MasterCreatesLicense", "master", "POST", "/v1/licenses", 201}),
    [](const auto& info) { return info.param.name; });

// The list route filters by caller: A's token sees only env-a while the master sees both.
TEST_F(ServiceTest, EnvironmentTokenListsOnlyItsOwnEnvironment) {
  const auto a = NewEnvironment("env-a");
  const auto b = NewEnvironment("env-b");

  auto mine = Decode<std::optional<std::vector<omx::V1EnvironmentResponse>>>(
      AsToken(a.ApiToken, "GET", "/v1/environments"));
  ASSERT_TRUE(mine.has_value());
  ASSERT_EQ(mine->size(), 1u);
  EXPECT_EQ(mine->front().Id, a.Id);

  auto all =
      Decode<std::optional<std::vector<omx::V1EnvironmentResponse>>>(AsMaster("GET", "/v1/environments"));
  ASSERT_TRUE(all.has_value());
  std::vector<std::string> ids;
  for (const auto& e : *all) ids.push_back(e.Id);
  // Compared as an ordered vector, so this also requires the master's list in creation order, a
  // before b.
  EXPECT_EQ(ids, (std::vector<std::string>{a.Id, b.Id}));
}

// A reset issues a new token and the previous one fails on the very next request, whether the
// reset was made with the environment's own token or with the master token.
TEST_F(ServiceTest, ResetTokenRevokesTheOldTokenAtOnce) {
  const auto env = NewEnvironment("env-a");
  const std::string path = "/v1/environments/" + env.Id;

  // Reset by the environment's own token, then again by the master token.
  Reply first = AsToken(env.ApiToken, "PUT", path + "/token");
  ASSERT_EQ(first.Status, 200) << first.Body;
  const std::string second = Decode<omx::V1EnvironmentTokenPut200>(first).ApiToken;
  EXPECT_NE(second, env.ApiToken);
  // 401 rather than 403: after the reset the old token is not recognised at all.
  EXPECT_EQ(AsToken(env.ApiToken, "GET", path).Status, 401);
  EXPECT_EQ(AsToken(second, "GET", path).Status, 200);

  Reply byMaster = AsMaster("PUT", path + "/token");
  ASSERT_EQ(byMaster.Status, 200) << byMaster.Body;
  const std::string third = Decode<omx::V1EnvironmentTokenPut200>(byMaster).ApiToken;
  EXPECT_EQ(AsToken(second, "GET", path).Status, 401);
  EXPECT_EQ(AsToken(third, "GET", path).Status, 200);
}

TEST_F(ServiceTest, TokensAreNeverKeptInTheClear) {
  const auto env = NewEnvironment("env-a");
  Reply reset = AsMaster("PUT", "/v1/environments/" + env.Id + "/token");
  const std::string newToken = Decode<omx::V1EnvironmentTokenPut200>(reset).ApiToken;

  // Two saved states are expected, one after the create and one after the reset; neither encoded
  // state may contain the text of either token.
  ASSERT_EQ(saved.size(), 2u);
  for (const State& s : saved) {
    const std::string file = EncodeState(s);
    EXPECT_EQ(file.find(env.ApiToken), std::string::npos) << file;
    EXPECT_EQ(file.find(newToken), std::string::npos) << file;
  }
}

}  // namespace
}  // namespace emulator::testing
