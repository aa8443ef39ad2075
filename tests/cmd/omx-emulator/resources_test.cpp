// Creating, reading and deleting environments, licences and clusters: the
// success statuses, the 400/404/409 refusals, and what each change keeps.
#include <functional>
#include <set>
#include <thread>

#include "tests/cmd/omx-emulator/service_fixture.h"

namespace emulator::testing {
namespace {

// Each creation answers 201 with the new record; the environment gets a fresh id and API token,
// client id 4242 and the current fake time.
TEST_F(ServiceTest, CreationsAnswer201WithTheNewRecord) {
  const auto env = NewEnvironment("prod");
  EXPECT_EQ(env.Name, "prod");
  EXPECT_EQ(env.AwsIamRoleArn, "arn:aws:iam::1:role/prod");
  EXPECT_EQ(env.ClientId, 4242);
  EXPECT_FALSE(env.Id.empty());
  EXPECT_FALSE(env.ApiToken.empty());
  EXPECT_EQ(env.CreatedAt, FormatTime(now));

  Reply lic = AsMaster("POST", "/v1/licenses", R"({"name":"corp","content":"LICENSE <text> & more"})");
  ASSERT_EQ(lic.Status, 201) << lic.Body;
  const auto license = Decode<omx::V1LicenseResponse>(lic);
  EXPECT_EQ(license.Name, "corp");

  omx::V1ClusterCreate body = ClusterBody("c1");
  body.LicenseId = license.Id;
  const auto cluster = NewCluster(env.Id, body);
  EXPECT_EQ(cluster.Name, "c1");
  EXPECT_EQ(cluster.NodeCount, 3);
  EXPECT_EQ(cluster.LicenseId, license.Id);
  EXPECT_TRUE(cluster.EnableBackups);

  // Each one reads back the same through its own endpoint.
  EXPECT_EQ(Decode<omx::V1LicenseResponse>(AsMaster("GET", "/v1/licenses/" + license.Id)), license);
  EXPECT_EQ(Decode<omx::V1ClusterResponse>(AsMaster("GET", ClustersPath(env.Id) + "/" + cluster.Id)),
            cluster);
  const auto read = Decode<omx::V1EnvironmentResponse>(AsMaster("GET", "/v1/environments/" + env.Id));
  EXPECT_EQ(read.Name, env.Name);
  EXPECT_EQ(read.AwsIamRoleArn, env.AwsIamRoleArn);
}

TEST_F(ServiceTest, ListingsAreArraysAlsoWhenEmpty) {
  const auto env = NewEnvironment("prod");
  // Both listings are empty here, and the body must be an empty JSON array rather than null.
  for (const std::string& path : {std::string("/v1/licenses"), ClustersPath(env.Id)}) {
    Reply r = AsMaster("GET", path);
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Body, "[]\n") << path;
  }
}

// One invalid cluster request: a test name, an edit applied to a valid body, and the expected
// status.
struct BadCreate {
  std::string name;
  std::function<void(omx::V1ClusterCreate&)> change;
  int status;
};

class ClusterCreateRefusals : public ServiceTest, public ::testing::WithParamInterface<BadCreate> {};

TEST_P(ClusterCreateRefusals, RefusesWithoutCreating) {
  const auto env = NewEnvironment("prod");
  // A cluster named "taken" exists first so the DuplicateName case has something to collide with;
  // comparing the save count before and after shows a refusal saves nothing.
  NewCluster(env.Id, ClusterBody("taken"));
  const std::size_t savesBefore = saved.size();

  omx::V1ClusterCreate body = ClusterBody("c2");
  GetParam().change(body);
  Reply r = AsMaster("POST", ClustersPath(env.Id), omx::MarshalJSON(body));
  EXPECT_EQ(r.Status, GetParam().status) << r.Body;
  EXPECT_NE(Message(r), "");
  EXPECT_EQ(saved.size(), savesBefore);
  auto list =
      Decode<std::optional<std::vector<omx::V1ClusterResponse>>>(AsMaster("GET", ClustersPath(env.Id)));
  // Only "taken" is listed, so no refused cluster was created.
  EXPECT_EQ(list->size(), 1u);
}

// Every case is a 400 for bad input except the duplicate name, which is 409; each case's name
// becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ClusterCreateRefusals,
    ::testing::Values(BadCreate{"MissingName", [](auto& b) { b.Name = ""; }, 400},
                      BadCreate{"NoNodes", [](auto& b) { b.NodeCount = 0; }, 400},
                      BadCreate{"NegativeNodes", [](auto& b) { b.NodeCount = -2; }, 400},
                      BadCreate{"TooManyNodes", [](auto& b) { b.NodeCount = 101; }, 400},
                      BadCreate{"SmallStorage", [](auto& b) { b.StorageSize = 99; }, 400},
                      BadCreate{"UnknownVersion", [](auto& b) { b.VerticaVersion = "v1.0"; }, 400},
                      BadCreate{"UnknownInstanceType", [](auto& b) { b.AwsInstanceType = "t2.nano"; }, 400},
                      BadCreate{"MissingRegion", [](auto& b) { b.AwsRegion = ""; }, 400},
                      BadCreate{"MissingPassword", [](auto& b) { b.DatabaseMasterPassword = ""; }, 400},
                      BadCreate{"UnknownLicense", [](auto& b) { b.LicenseId = "no-such-license"; }, 400},
                      BadCreate{"DuplicateName", [](auto& b) { b.Name = "taken"; }, 409}),
    [](const auto& info) { return info.param.name; });

TEST_F(ServiceTest, NodeCountBoundsAreInclusive) {
  const auto env = NewEnvironment("prod");
  // 1 and 100 are both accepted, so the range includes its ends; the names c1 and c100 keep the
  // two from colliding.
  for (int n : {1, 100}) {
    omx::V1ClusterCreate body = ClusterBody("c" + std::to_string(n));
    body.NodeCount = n;
    EXPECT_EQ(NewCluster(env.Id, body).NodeCount, n);
  }
}

struct BadBody {
  std::string name;
  std::string method;
  std::string target;  // "{E}" is the environment id
  std::string body;
  int status;
};

class BodyRefusals : public ServiceTest, public ::testing::WithParamInterface<BadBody> {};

TEST_P(BodyRefusals, AnswersWithAMessage) {
  // The environment "prod" and license "corp" exist so the duplicate cases have something to clash
  // with.
  const auto env = NewEnvironment("prod");
  ASSERT_EQ(AsMaster("POST", "/v1/licenses", R"({"name":"corp","content":"x"})").Status, 201);
  std::string target = GetParam().target;
  // Only the first "{E}" is replaced, which is enough for these targets.
  if (auto pos = target.find("{E}"); pos != std::string::npos) target.replace(pos, 3, env.Id);
  Reply r = AsMaster(GetParam().method, target, GetParam().body);
  EXPECT_EQ(r.Status, GetParam().status) << r.Body;
  EXPECT_NE(Message(r), "");
}

// An unknown environment gives 404 even for an empty JSON body, unknown paths and wrong methods
// also give 404, and a count sent as text is 400.
INSTANTIATE_TEST_SUITE_P(
    Bodies, BodyRefusals,
    ::testing::Values(
        BadBody{"EnvironmentNotJson", "POST", "/v1/environments", "name=x", 400},
        BadBody{"EnvironmentEmptyBody", "POST", "/v1/environments", "", 400},
        BadBody{"EnvironmentWithoutName", "POST", "/v1/environments", R"({"aws_iam_role_arn":"arn"})", 400},
        BadBody{"EnvironmentWithoutRole", "POST", "/v1/environments", R"({"name":"x"})", 400},
        BadBody{"EnvironmentDuplicate", "POST", "/v1/environments",
                R"({"name":"prod","aws_iam_role_arn":"a"})", 409},
        BadBody{"LicenseWithoutName", "POST", "/v1/licenses", R"({"content":"x"})", 400},
        BadBody{"LicenseDuplicate", "POST", "/v1/licenses", R"({"name":"corp","content":"y"})", 409},
        BadBody{"ClusterCountAsText", "POST", "/v1/environments/{E}/clusters",
                R"({"name":"c","node_count":"3"})", 400},
        BadBody{"ClusterInUnknownEnvironment", "POST", "/v1/environments/nope/clusters", "{}", 404},
        BadBody{"UnknownLicenseRead", "GET", "/v1/licenses/nope", "", 404},
        BadBody{"UnknownLicenseDelete", "DELETE", "/v1/licenses/nope", "", 404},
        BadBody{"UnknownEnvironmentDelete", "DELETE", "/v1/environments/nope", "", 404},
        BadBody{"UnknownClusterRead", "GET", "/v1/environments/{E}/clusters/nope", "", 404},
        BadBody{"UnknownClusterUpdate", "PATCH", "/v1/environments/{E}/clusters/nope",
                R"({"node_count":2,"protected_delete":true})", 404},
        BadBody{"UnknownClusterDelete", "DELETE", "/v1/environments/{E}/clusters/nope", "", 404},
        BadBody{"UnknownEndpoint", "GET", "/v1/clusters", "", 404},
        BadBody{"WrongMethod", "PATCH", "/v1/licenses", "", 404}),
    [](const auto& info) { return info.param.name; });

TEST_F(ServiceTest, LicenseInUseCannotBeDeleted) {
  const auto env = NewEnvironment("prod");
  const auto license =
      Decode<omx::V1LicenseResponse>(AsMaster("POST", "/v1/licenses", R"({"name":"corp","content":"x"})"));
  omx::V1ClusterCreate body = ClusterBody("c1");
  body.LicenseId = license.Id;
  const auto cluster = NewCluster(env.Id, body);

  // While a cluster refers to it the license cannot be deleted (409) and stays readable.
  Reply refused = AsMaster("DELETE", "/v1/licenses/" + license.Id);
  EXPECT_EQ(refused.Status, 409) << refused.Body;
  EXPECT_EQ(AsMaster("GET", "/v1/licenses/" + license.Id).Status, 200);

  // Once the cluster is gone the licence is free.
  ASSERT_EQ(AsMaster("DELETE", ClustersPath(env.Id) + "/" + cluster.Id).Status, 200);
  // Advancing by the provisioning delay plus 5000 ms carries the deleted cluster through to
  // Deleted, after which the license delete succeeds.
  now += settings.ProvisionDelay + Millis(5000);
  Reply deleted = AsMaster("DELETE", "/v1/licenses/" + license.Id);
  EXPECT_EQ(deleted.Status, 200) << deleted.Body;
  // The delete reply is a JSON object whose "id" is the deleted license.
  auto body2 = Decode<omx::FreeFormObject>(deleted);
  ASSERT_TRUE(body2.has_value());
  EXPECT_EQ(body2->at("id").string, license.Id);
  EXPECT_EQ(AsMaster("GET", "/v1/licenses/" + license.Id).Status, 404);
}

TEST_F(ServiceTest, EnvironmentWithClustersCannotBeDeleted) {
  const auto env = NewEnvironment("prod");
  const auto cluster = NewCluster(env.Id, ClusterBody("c1"));

  // The environment refuses deletion with 400 both while it has a cluster and while that cluster
  // is still Deleting.
  EXPECT_EQ(AsMaster("DELETE", "/v1/environments/" + env.Id).Status, 400);

  ASSERT_EQ(AsMaster("DELETE", ClustersPath(env.Id) + "/" + cluster.Id).Status, 200);
  // Still being deleted: the environment waits for it.
  EXPECT_EQ(AsMaster("DELETE", "/v1/environments/" + env.Id).Status, 400);
  now += Millis(5000);
  Reply deleted = AsMaster("DELETE", "/v1/environments/" + env.Id);
  EXPECT_EQ(deleted.Status, 200) << deleted.Body;

  EXPECT_EQ(AsMaster("GET", "/v1/environments/" + env.Id).Status, 404);
  // Once the environment is gone its API token is answered with 401, and its deleted clusters are
  // gone from the snapshot too.
  EXPECT_EQ(AsToken(env.ApiToken, "GET", "/v1/environments/" + env.Id).Status, 401);
  EXPECT_TRUE(service.Snapshot().Clusters.empty());
}

TEST_F(ServiceTest, EveryKeptChangeIsSavedAndReadsAreNot) {
  const auto env = NewEnvironment("prod");
  // Creating the environment saved exactly once, and the saved state equals the live one.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved.back(), service.Snapshot());

  // Reads and a refused duplicate add no save, while a new cluster adds one.
  AsMaster("GET", "/v1/environments");
  AsMaster("GET", "/v1/defaults");
  AsMaster("POST", "/v1/environments", R"({"name":"prod","aws_iam_role_arn":"a"})");  // refused: duplicate
  EXPECT_EQ(saved.size(), 1u);

  NewCluster(env.Id, ClusterBody("c1"));
  EXPECT_EQ(saved.size(), 2u);
  EXPECT_EQ(saved.back(), service.Snapshot());
}

TEST_F(ServiceTest, AChangeThatCannotBeSavedIsNotKept) {
  const auto env = NewEnvironment("prod");
  const State before = service.Snapshot();
  // From here every save fails; both the cluster creation and the token reset answer 500.
  saveFailure = errors::New("disk full");

  Reply r = AsMaster("POST", ClustersPath(env.Id), omx::MarshalJSON(ClusterBody("c1")));
  EXPECT_EQ(r.Status, 500);
  EXPECT_NE(Message(r), "");
  Reply reset = AsMaster("PUT", "/v1/environments/" + env.Id + "/token");
  EXPECT_EQ(reset.Status, 500);

  // Nothing was applied: the state matches the one before, and the old token still works, so the
  // reset did not take effect.
  EXPECT_EQ(service.Snapshot(), before);
  EXPECT_EQ(AsToken(env.ApiToken, "GET", "/v1/environments/" + env.Id).Status, 200);
}

}  // namespace
}  // namespace emulator::testing

namespace emulator::testing {
namespace {

TEST_F(ServiceTest, ConcurrentChangesAreAllKept) {
  // 8 threads each create 20 licenses with unique names and list between creations; all 160 names
  // must end up stored.
  constexpr int kThreads = 8;
  constexpr int kEach = 20;
  std::vector<std::thread> threads;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    // Each thread counts failures only in its own slot, so the counters need no lock.
    threads.emplace_back([this, t, &failures] {
      for (int i = 0; i < kEach; ++i) {
        const std::string name = "lic-" + std::to_string(t) + "-" + std::to_string(i);
        Reply r = AsMaster("POST", "/v1/licenses", omx::MarshalJSON(omx::V1LicenseCreate{name, "x"}));
        if (r.Status != 201) ++failures[t];
        if (AsMaster("GET", "/v1/licenses").Status != 200) ++failures[t];
      }
    });
  }
  for (auto& th : threads) th.join();

  EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
  auto list = Decode<std::optional<std::vector<omx::V1LicenseResponse>>>(AsMaster("GET", "/v1/licenses"));
  std::set<std::string> names;
  for (const auto& l : *list) names.insert(l.Name);
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kThreads * kEach));
  // The last save must equal the final state, so the saved copy also holds every concurrent
  // change.
  EXPECT_EQ(saved.back(), service.Snapshot());
}

}  // namespace
}  // namespace emulator::testing
