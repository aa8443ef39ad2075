// Clusters of an environment. Creation, resizing and deletion each take the
// provisioning delay; a deleted cluster stays listed (but not as active) until
// its environment goes.
#include <optional>
#include <vector>

#include "cmd/omx-emulator/catalogue.h"
#include "cmd/omx-emulator/endpoints.h"
#include "cmd/omx-emulator/lifecycle.h"
#include "cmd/omx-emulator/secrets.h"

namespace emulator {
namespace {

// These limits apply on both create and update. Storage has a floor but no ceiling.
constexpr std::int32_t kMinNodes = 1;
constexpr std::int32_t kMaxNodes = 100;
constexpr std::int32_t kMinStorageGb = 100;

// The bounds are inclusive: 1 and 100 pass, while 0 and 101 fail with a message that names the
// rejected value.
errors::Error CheckNodeCount(std::int32_t n) {
  if (n < kMinNodes || n > kMaxNodes) {
    return Fail(400, "node_count must be between " + std::to_string(kMinNodes) + " and " +
                         std::to_string(kMaxNodes) + ", not " + std::to_string(n));
  }
  return {};
}

// Checks run in a fixed order and only the first failure is reported, so a request with an empty
// name and a bad node count hears only about the name. An empty license id skips the license
// lookup.
errors::Error CheckCreate(const State& state, const omx::V1ClusterCreate& req) {
  if (req.Name.empty()) return Fail(400, "name is required");
  if (errors::Error err = CheckNodeCount(req.NodeCount)) return err;
  if (req.StorageSize < kMinStorageGb) {
    return Fail(400, "storage_size must be at least " + std::to_string(kMinStorageGb) + " GB");
  }
  if (!IsOfferedVersion(req.VerticaVersion)) {
    return Fail(400, "vertica_version " + req.VerticaVersion + " is not offered; see /v1/defaults");
  }
  if (!IsOfferedInstanceType(req.AwsInstanceType)) {
    return Fail(400, "aws_instance_type " + req.AwsInstanceType + " is not offered; see /v1/defaults");
  }
  if (req.AwsRegion.empty()) return Fail(400, "aws_region is required");
  if (req.AwsVpcId.empty()) return Fail(400, "aws_vpc_id is required");
  if (req.AwsSubnetId.empty()) return Fail(400, "aws_subnet_id is required");
  if (req.DatabaseMasterPassword.empty()) return Fail(400, "database_master_password is required");
  if (!req.LicenseId.empty()) {
    bool known = false;
    // Scans every license without stopping; known stays true once any id matches.
    for (const License& l : state.Licenses) known = known || l.Id == req.LicenseId;
    if (!known) return Fail(400, "license " + req.LicenseId + " not found");
  }
  return {};
}

}  // namespace

Reply ListClusters(State& state, const Call& call) {
  auto [env, err] = ReachEnvironment(state, call.Who, call.Params.at(0));
  if (err) return ErrorReply(err);
  auto q = call.Query.find("only_show_active");
  // Only the exact value true filters. Any other value, or no parameter at all, lists every
  // cluster of the environment in any state.
  const bool onlyActive = q != call.Query.end() && q->second == "true";
  // Built in place so the optional holds an empty vector, not nothing, when no cluster matches.
  std::optional<std::vector<omx::V1ClusterResponse>> list(std::in_place);
  for (const Cluster& c : state.Clusters) {
    if (c.EnvironmentId != env->Id) continue;
    // Whether a cluster counts as active depends on the time of the call, because its state is
    // worked out from its phase, when that phase started and the provisioning delay.
    if (onlyActive && !IsActive(c, call.Now, call.Config.ProvisionDelay)) continue;
    list->push_back(ClusterView(c, call.Now, call.Config.ProvisionDelay));
  }
  return JsonReply(200, list);
}

Reply CreateCluster(State& state, const Call& call) {
  auto [env, err] = ReachEnvironment(state, call.Who, call.Params.at(0));
  if (err) return ErrorReply(err);
  omx::V1ClusterCreate req;
  if (errors::Error e = DecodeBody(call.Body, req)) return ErrorReply(e);
  if (errors::Error e = CheckCreate(state, req)) return ErrorReply(e);
  // Name clashes count only active clusters of the same environment. A name can be reused once its
  // old cluster is no longer active, and other environments may use it freely.
  for (const Cluster& c : state.Clusters) {
    if (c.EnvironmentId == env->Id && c.Name == req.Name &&
        IsActive(c, call.Now, call.Config.ProvisionDelay)) {
      return ErrorReply(
          Fail(409, "a cluster named " + req.Name + " exists already in environment " + env->Id));
    }
  }

  Cluster c;
  c.Id = NewUuid();
  c.EnvironmentId = env->Id;
  c.Name = req.Name;
  c.NodeCount = req.NodeCount;
  c.StorageSize = req.StorageSize;
  c.AwsRegion = req.AwsRegion;
  c.AwsVpcId = req.AwsVpcId;
  c.AwsSubnetId = req.AwsSubnetId;
  c.AwsInstanceType = req.AwsInstanceType;
  c.VerticaVersion = req.VerticaVersion;
  c.UseAwsSpotInstances = req.UseAwsSpotInstances;
  c.EnableBackups = req.EnableBackups;
  c.EnableEonMode = req.EnableEonMode;
  c.DatabaseName = req.DatabaseName;
  // The endpoint is derived from the first eight characters of the new id.
  c.DatabaseEndpoint = c.Id.substr(0, 8) + ".db.omx-emulator.invalid:5433";
  c.LicenseId = req.LicenseId;
  c.ProtectedDelete = req.ProtectedDelete;
  c.CreatedAt = call.Now;
  c.UpdatedAt = call.Now;
  // The cluster starts in the Creating phase at call.Now. StatusAt later works out its reported
  // state from this phase, its start time and the provisioning delay.
  c.Phase = ClusterPhase::Creating;
  c.PhaseStartedAt = call.Now;
  // The master password and the two configuration texts are used while
  // provisioning only; a real service hands them to the cluster, and keeping
  // them here would only leave secrets lying around.
  state.Clusters.push_back(c);
  // The view is taken at the same instant as creation, so the reply reflects the phase just set.
  return JsonReply(201, ClusterView(c, call.Now, call.Config.ProvisionDelay));
}

Reply GetCluster(State& state, const Call& call) {
  auto [c, err] = ReachCluster(state, call.Who, call.Params.at(0), call.Params.at(1));
  if (err) return ErrorReply(err);
  return JsonReply(200, ClusterView(*c, call.Now, call.Config.ProvisionDelay));
}

Reply UpdateCluster(State& state, const Call& call) {
  auto [c, err] = ReachCluster(state, call.Who, call.Params.at(0), call.Params.at(1));
  if (err) return ErrorReply(err);
  omx::V1ClusterUpdate req;
  if (errors::Error e = DecodeBody(call.Body, req)) return ErrorReply(e);
  // Both node count and deletion protection are applied on every update, so a client that wants to
  // change only one must resend the current value of the other.
  if (errors::Error e = CheckNodeCount(req.NodeCount)) return ErrorReply(e);

  const ClusterState now = StatusAt(*c, call.Now, call.Config.ProvisionDelay).State;
  // A deleting or deleted cluster refuses every update, even one that changes only deletion
  // protection.
  if (now == ClusterState::Deleting || now == ClusterState::Deleted) {
    return ErrorReply(Fail(400, "cluster " + c->Id + " is " + StateName(now)));
  }
  // Only an actual resize needs the Running state. With an unchanged node count, protection can
  // still be toggled while the cluster is being created or resized.
  if (req.NodeCount != c->NodeCount) {
    if (now != ClusterState::Running) {
      return ErrorReply(Fail(
          400, "cluster " + c->Id + " is " + StateName(now) + "; its size can change once it is running"));
    }
    c->NodeCount = req.NodeCount;
    c->Phase = ClusterPhase::Resizing;
    c->PhaseStartedAt = call.Now;
  }
  c->ProtectedDelete = req.ProtectedDelete;
  c->UpdatedAt = call.Now;
  return JsonReply(200, ClusterView(*c, call.Now, call.Config.ProvisionDelay));
}

Reply DeleteCluster(State& state, const Call& call) {
  auto [c, err] = ReachCluster(state, call.Who, call.Params.at(0), call.Params.at(1));
  if (err) return ErrorReply(err);
  const ClusterState now = StatusAt(*c, call.Now, call.Config.ProvisionDelay).State;
  // A second delete is a 400 instead of a repeated success.
  if (now == ClusterState::Deleting || now == ClusterState::Deleted) {
    return ErrorReply(Fail(400, "cluster " + c->Id + " is " + StateName(now) + " already"));
  }
  // The state is checked before protection, so deleting a protected cluster that is already
  // deleting reports its state, not the protection.
  if (c->ProtectedDelete) {
    return ErrorReply(Fail(409, "cluster " + c->Id + " has deletion protection on; turn it off first"));
  }
  // The cluster is only marked here: it stays in state.Clusters, and its reported state moves on
  // through the phase timing.
  c->Phase = ClusterPhase::Deleting;
  c->PhaseStartedAt = call.Now;
  c->UpdatedAt = call.Now;
  return DeletedReply(c->Id);
}

}  // namespace emulator
