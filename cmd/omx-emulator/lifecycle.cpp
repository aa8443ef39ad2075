/*
 * Derives a cluster's reported state from its stored phase, the phase's start time and the
 * provisioning delay, so nothing has to move clusters forward in the background. Each read works
 * out where the cluster stands at the time it is given. StatusAt chooses between the phase's
 * in-progress state and the state that phase settles into. IsActive and ClusterView build on
 * StatusAt, and Describe turns the chosen state into event text. Started commands follow the same
 * rule with the run delay in CommandView.
 */
#include "cmd/omx-emulator/lifecycle.h"

namespace emulator {
namespace {

// Creating and Resizing both settle into Running, and Deleting settles into Deleted. The return
// after the switch covers values outside the enum.
ClusterState Settled(ClusterPhase phase) {
  switch (phase) {
    case ClusterPhase::Creating:
    case ClusterPhase::Resizing:
      return ClusterState::Running;
    case ClusterPhase::Deleting:
      return ClusterState::Deleted;
  }
  return ClusterState::Running;
}

// The in-progress state mirrors the phase one to one, with the same fallback as Settled.
ClusterState InProgress(ClusterPhase phase) {
  switch (phase) {
    case ClusterPhase::Creating:
      return ClusterState::Creating;
    case ClusterPhase::Resizing:
      return ClusterState::Resizing;
    case ClusterPhase::Deleting:
      return ClusterState::Deleting;
  }
  return ClusterState::Creating;
}

omx::SpecificDetailsAboutTheEvent Describe(ClusterState state, const Cluster& c) {
  // Pluralised by count: 1 gives "1 node", 3 gives "3 nodes".
  const std::string nodes = std::to_string(c.NodeCount) + (c.NodeCount == 1 ? " node" : " nodes");
  switch (state) {
    case ClusterState::Creating:
      return {"Cluster creation started",
              "Provisioning " + nodes + " of type " + c.AwsInstanceType + " in " + c.AwsRegion + "."};
    case ClusterState::Running:
      return {"Cluster is running", "All " + nodes + " are up and the database accepts connections."};
    case ClusterState::Resizing:
      return {"Cluster resize started", "Changing the cluster to " + nodes + "."};
    case ClusterState::Deleting:
      return {"Cluster deletion started", "Terminating the nodes and removing their resources."};
    case ClusterState::Deleted:
      return {"Cluster deleted", "All nodes are terminated; backups made while it ran are kept."};
  }
  return {};
}

}  // namespace

ClusterStatus StatusAt(const Cluster& cluster, TimePoint now, Millis provisionDelay) {
  // Example: the phase started at t with a 5s delay. At t+3s the result is the in-progress state
  // since t; from t+5s on, it is the settled state since t+5s.
  const TimePoint settles = cluster.PhaseStartedAt + provisionDelay;
  if (now >= settles) return {Settled(cluster.Phase), settles};
  return {InProgress(cluster.Phase), cluster.PhaseStartedAt};
}

std::string StateName(ClusterState state) {
  switch (state) {
    case ClusterState::Creating:
      return "creating";
    case ClusterState::Running:
      return "running";
    case ClusterState::Resizing:
      return "resizing";
    case ClusterState::Deleting:
      return "deleting";
    case ClusterState::Deleted:
      return "deleted";
  }
  return "unknown";
}

omx::V1ClusterResponse ClusterView(const Cluster& c, TimePoint now, Millis provisionDelay) {
  const ClusterStatus status = StatusAt(c, now, provisionDelay);
  omx::V1ClusterResponse r;
  r.Id = c.Id;
  r.Name = c.Name;
  r.NodeCount = c.NodeCount;
  r.StorageSize = c.StorageSize;
  r.AwsRegion = c.AwsRegion;
  r.CreatedAt = FormatTime(c.CreatedAt);
  r.UpdatedAt = FormatTime(c.UpdatedAt);
  r.EnableBackups = c.EnableBackups;
  r.AwsVpcId = c.AwsVpcId;
  r.AwsSubnetId = c.AwsSubnetId;
  r.AwsInstanceType = c.AwsInstanceType;
  r.VerticaVersion = c.VerticaVersion;
  r.UseAwsSpotInstances = c.UseAwsSpotInstances;
  r.DatabaseName = c.DatabaseName;
  r.DatabaseEndpoint = c.DatabaseEndpoint;
  r.EnableEonMode = c.EnableEonMode;
  // Every read is an availability check of its own.
  r.Available = status.State == ClusterState::Running;
  // The check time is the read time itself, so this field changes on every request.
  r.LastAvailabilityCheck = FormatTime(now);
  r.LatestEvent.Time = FormatTime(status.Since);
  // The enum's numeric code goes out as the wire value, for example Running as 2.
  r.LatestEvent.Cluster.State = static_cast<std::int32_t>(status.State);
  r.LatestEvent.Detail = Describe(status.State, c);
  r.LicenseId = c.LicenseId;
  r.ProtectedDelete = c.ProtectedDelete;
  return r;
}

omx::V1CheckCommandResponse CommandView(const Command& command, TimePoint now, Millis runDelay) {
  // Before StartedAt plus runDelay the status is running with empty output. From that instant on
  // it is succeeded with the stored output, so the boundary counts as finished.
  if (now < command.StartedAt + runDelay) return {kRunRunning, ""};
  return {kRunSucceeded, command.Output};
}

}  // namespace emulator
