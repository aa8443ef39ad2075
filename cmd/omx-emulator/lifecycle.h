#pragma once

#include <cstdint>
#include <string>

#include "cmd/omx-emulator/clock.h"
#include "cmd/omx-emulator/state.h"
#include "omx-client/models.h"

// How clusters and started operations move through their states with time.
namespace emulator {

// State codes as they appear in a cluster's latest event.
enum class ClusterState : std::int32_t {
  Creating = 1,
  Running = 2,
  Resizing = 3,
  Deleting = 4,
  Deleted = 5,
};

struct ClusterStatus {
  ClusterState State = ClusterState::Creating;
  // When the cluster entered this state.
  TimePoint Since;
};

// Where the cluster stands at now: its phase while the phase is younger than
// the provisioning delay, the phase's end state afterwards.
ClusterStatus StatusAt(const Cluster& cluster, TimePoint now, Millis provisionDelay);

// Short lower-case name of a state for messages ("running").
std::string StateName(ClusterState state);

// Whether the cluster still counts: everything but a finished deletion.
inline bool IsActive(const Cluster& cluster, TimePoint now, Millis provisionDelay) {
  return StatusAt(cluster, now, provisionDelay).State != ClusterState::Deleted;
}

// The cluster as the service reports it at now.
omx::V1ClusterResponse ClusterView(const Cluster& cluster, TimePoint now, Millis provisionDelay);

// Status word of a started operation that still runs, and of one that has
// finished with its output.
inline constexpr const char* kRunRunning = "running";
inline constexpr const char* kRunSucceeded = "succeeded";

// A started operation as its status query reports it at now: running without
// output until the run delay has passed, then finished with its output.
omx::V1CheckCommandResponse CommandView(const Command& command, TimePoint now, Millis runDelay);

}  // namespace emulator
