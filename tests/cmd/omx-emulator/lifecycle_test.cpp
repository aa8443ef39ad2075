// Clusters moving through their states as the clock advances, deletion
// protection, and started operations that report running before their output.
#include "cmd/omx-emulator/lifecycle.h"
#include "cmd/omx-emulator/catalogue.h"
#include "tests/cmd/omx-emulator/service_fixture.h"

namespace emulator::testing {
namespace {

// Each test starts from one deletion-protected cluster "c1", created at the current fake time in a
// fresh environment; path is that cluster's URL.
class ClusterLifecycle : public ServiceTest {
 protected:
  void SetUp() override {
    env = NewEnvironment("prod").Id;
    omx::V1ClusterCreate body = ClusterBody("c1");
    body.ProtectedDelete = true;
    created = NewCluster(env, body);
    path = ClustersPath(env) + "/" + created.Id;
  }
  omx::V1ClusterResponse Read() { return Decode<omx::V1ClusterResponse>(AsMaster("GET", path)); }
  // Both fields are sent every time; passing the current count of 3 changes only deletion
  // protection.
  Reply Patch(int nodes, bool protect) {
    return AsMaster("PATCH", path, omx::MarshalJSON(omx::V1ClusterUpdate{nodes, protect}));
  }
  std::vector<std::string> ListIds(bool onlyActive) {
    // The decoded optional is dereferenced, so the listing must be a JSON array; ids come back in
    // the listing's order.
    auto list = Decode<std::optional<std::vector<omx::V1ClusterResponse>>>(
        AsMaster("GET", ClustersPath(env) + "?only_show_active=" + (onlyActive ? "true" : "false")));
    std::vector<std::string> ids;
    for (const auto& c : *list) ids.push_back(c.Id);
    return ids;
  }

  std::string env;
  std::string path;
  omx::V1ClusterResponse created;
};

int StateOf(const omx::V1ClusterResponse& c) { return c.LatestEvent.Cluster.State; }

TEST_F(ClusterLifecycle, CreationSettlesIntoRunningAfterTheProvisioningDelay) {
  EXPECT_EQ(StateOf(created), static_cast<int>(ClusterState::Creating));
  EXPECT_FALSE(created.Available);
  EXPECT_EQ(created.LatestEvent.Time, FormatTime(now));
  EXPECT_NE(created.LatestEvent.Detail.Message, "");

  // The cluster is still Creating at 4999 ms and Running at exactly 5000 ms; the event time is
  // pinned to start plus 5000, while the availability check carries the time of the read.
  const TimePoint start = now;
  now += Millis(4999);
  EXPECT_EQ(StateOf(Read()), static_cast<int>(ClusterState::Creating));
  now += Millis(1);
  const auto running = Read();
  EXPECT_EQ(StateOf(running), static_cast<int>(ClusterState::Running));
  EXPECT_TRUE(running.Available);
  EXPECT_EQ(running.LatestEvent.Time, FormatTime(start + Millis(5000)));
  EXPECT_NE(running.LatestEvent.Detail.Message, created.LatestEvent.Detail.Message);
  EXPECT_EQ(running.LastAvailabilityCheck, FormatTime(now));
}

TEST_F(ClusterLifecycle, ResizingWaitsForRunningAndThenTakesTheDelay) {
  // While Creating, changing the count from 3 to 5 is refused, but keeping 3 and only clearing
  // protection is accepted.
  Reply early = Patch(5, true);
  EXPECT_EQ(early.Status, 400) << early.Body;
  // Deletion protection alone may change at any time.
  Reply protect = Patch(3, false);
  ASSERT_EQ(protect.Status, 200) << protect.Body;
  EXPECT_FALSE(Decode<omx::V1ClusterResponse>(protect).ProtectedDelete);

  // Once running, a resize moves to Resizing with the new count at once, and another 5000 ms
  // return the cluster to Running.
  now += Millis(5000);
  Reply resize = Patch(5, true);
  ASSERT_EQ(resize.Status, 200) << resize.Body;
  const auto resizing = Decode<omx::V1ClusterResponse>(resize);
  EXPECT_EQ(StateOf(resizing), static_cast<int>(ClusterState::Resizing));
  EXPECT_EQ(resizing.NodeCount, 5);
  EXPECT_TRUE(resizing.ProtectedDelete);
  EXPECT_EQ(resizing.UpdatedAt, FormatTime(now));

  now += Millis(5000);
  EXPECT_EQ(StateOf(Read()), static_cast<int>(ClusterState::Running));
}

TEST_F(ClusterLifecycle, UpdateRefusesNodeCountsOutsideTheRange) {
  now += Millis(5000);
  // 0 and -2 lie below the range and 101 above it; each refusal leaves the original count of 3.
  for (int n : {0, -2, 101}) {
    Reply r = Patch(n, true);
    EXPECT_EQ(r.Status, 400) << n;
  }
  EXPECT_EQ(Read().NodeCount, 3);
}

TEST_F(ClusterLifecycle, ProtectedClusterIsNotDeleted) {
  now += Millis(5000);
  // Protection yields 409 and keeps the cluster Running; once it is cleared the delete succeeds,
  // and a Deleting cluster refuses both a second delete and an update with 400.
  Reply refused = AsMaster("DELETE", path);
  EXPECT_EQ(refused.Status, 409) << refused.Body;
  EXPECT_NE(Message(refused), "");
  EXPECT_EQ(StateOf(Read()), static_cast<int>(ClusterState::Running));

  ASSERT_EQ(Patch(3, false).Status, 200);
  Reply deleted = AsMaster("DELETE", path);
  ASSERT_EQ(deleted.Status, 200) << deleted.Body;
  EXPECT_EQ(StateOf(Read()), static_cast<int>(ClusterState::Deleting));
  EXPECT_EQ(AsMaster("DELETE", path).Status, 400);
  EXPECT_EQ(Patch(3, false).Status, 400);
}

TEST_F(ClusterLifecycle, DeletedClusterLeavesTheActiveListingOnly) {
  // other is created at the same fake time as c1, so both finish provisioning with the same 5000
  // ms step.
  const auto other = NewCluster(env, ClusterBody("c2"));
  now += Millis(5000);
  ASSERT_EQ(AsMaster("DELETE", ClustersPath(env) + "/" + other.Id).Status, 200);
  // Deleting still counts as active; deleted does not.
  EXPECT_EQ(ListIds(true), (std::vector<std::string>{created.Id, other.Id}));
  now += Millis(5000);
  // Both listings keep creation order; only the active one drops the cluster that reached Deleted.
  EXPECT_EQ(ListIds(true), (std::vector<std::string>{created.Id}));
  EXPECT_EQ(ListIds(false), (std::vector<std::string>{created.Id, other.Id}));
  const auto gone = Decode<omx::V1ClusterResponse>(AsMaster("GET", ClustersPath(env) + "/" + other.Id));
  EXPECT_EQ(StateOf(gone), static_cast<int>(ClusterState::Deleted));
  EXPECT_FALSE(gone.Available);

  // The name is free again once its holder is deleted.
  EXPECT_EQ(NewCluster(env, ClusterBody("c2")).Name, "c2");
}

class Operations : public ClusterLifecycle {
 protected:
  // The request body is built from the key first and the action second, and posted under this
  // cluster's own command path.
  Reply Start(const std::string& action, const std::string& key) {
    return AsMaster("POST", path + "/command", omx::MarshalJSON(omx::V1RunSql{key, action}));
  }
  omx::V1CheckCommandResponse Status(const std::string& id) {
    return Decode<omx::V1CheckCommandResponse>(AsMaster("GET", path + "/command/" + id));
  }
};

TEST_F(Operations, RunOnlyOnARunningCluster) {
  Reply early = Start("sql", "version");
  // The cluster is still Creating, so starting a run is refused with 409 rather than the 400 used
  // for bad input.
  EXPECT_EQ(early.Status, 409) << early.Body;
  now += Millis(5000);
  EXPECT_EQ(Start("sql", "version").Status, 200);
}

TEST_F(Operations, ReportRunningUntilTheRunDelayHasPassed) {
  now += Millis(5000);
  Reply started = Start("sql", "version");
  ASSERT_EQ(started.Status, 200) << started.Body;
  const std::string id = Decode<omx::V1ExecuteCommandResponse>(started).CommandId;
  ASSERT_FALSE(id.empty());

  // Output stays empty through 1999 ms and appears at exactly 2000 ms, carrying the cluster's
  // version.
  const auto running = Status(id);
  EXPECT_EQ(running.Status, kRunRunning);
  EXPECT_EQ(running.Output, "");
  now += Millis(1999);
  EXPECT_EQ(Status(id).Output, "");

  now += Millis(1);
  const auto done = Status(id);
  EXPECT_EQ(done.Status, kRunSucceeded);
  EXPECT_NE(done.Output.find(created.VerticaVersion), std::string::npos) << done.Output;
}

TEST_F(Operations, EveryCatalogueEntryStartsAndEndsWithOutput) {
  now += Millis(5000);
  const omx::V1DefaultsResponse defaults = Decode<omx::V1DefaultsResponse>(AsMaster("GET", "/v1/defaults"));
  ASSERT_TRUE(defaults.Vertica.ToolCommands.has_value());
  ASSERT_TRUE(defaults.Vertica.SqlTemplates.has_value());
  std::vector<std::pair<std::string, std::string>> runs;
  // Tool commands run under the action "admin" and SQL templates under "sql"; runs and ids share
  // indices, so a failure names its key.
  for (const auto& op : *defaults.Vertica.ToolCommands) runs.emplace_back("admin", op.Key);
  for (const auto& op : *defaults.Vertica.SqlTemplates) runs.emplace_back("sql", op.Key);

  std::vector<std::string> ids;
  for (const auto& [action, key] : runs) {
    Reply r = Start(action, key);
    ASSERT_EQ(r.Status, 200) << action << " " << key << ": " << r.Body;
    ids.push_back(Decode<omx::V1ExecuteCommandResponse>(r).CommandId);
  }
  // Every run started at one fake time, so a single 2000 ms step finishes all of them.
  now += Millis(2000);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    EXPECT_NE(Status(ids[i]).Output, "") << runs[i].first << " " << runs[i].second;
  }
}

TEST_F(Operations, RefuseUnknownActionsKeysAndIds) {
  now += Millis(5000);
  const auto defaults = Defaults();
  const std::string adminKey = defaults.Vertica.ToolCommands->front().Key;
  const std::string sqlKey = defaults.Vertica.SqlTemplates->front().Key;

  struct Case {
    std::string action, key;
  };
  // Covers an unknown action, a key not in the catalogue, each action given the other action's
  // key, and empty fields.
  for (const Case& c : {Case{"shell", adminKey}, Case{"admin", "rm -rf /"}, Case{"admin", sqlKey},
                        Case{"sql", adminKey}, Case{"", ""}}) {
    Reply r = Start(c.action, c.key);
    EXPECT_EQ(r.Status, 400) << c.action << " " << c.key << ": " << r.Body;
  }

  // A run is found only under the cluster it was started on.
  const std::string id = Decode<omx::V1ExecuteCommandResponse>(Start("admin", adminKey)).CommandId;
  // The second cluster is still Creating; runs are looked up per cluster, so the id started on c1
  // gives 404 there.
  const auto other = NewCluster(env, ClusterBody("c2"));
  EXPECT_EQ(AsMaster("GET", ClustersPath(env) + "/" + other.Id + "/command/" + id).Status, 404);
  EXPECT_EQ(AsMaster("GET", path + "/command/no-such-run").Status, 404);
}

}  // namespace
}  // namespace emulator::testing
