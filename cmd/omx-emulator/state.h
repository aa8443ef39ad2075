#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cmd/omx-emulator/clock.h"

// Everything the emulated service remembers. Plain records; the rules that
// change them live with the endpoints, their JSON form in persistence.
namespace emulator {

struct Environment {
  std::string Id;
  std::string Name;
  std::string AwsIamRoleArn;
  TimePoint CreatedAt;
  TimePoint UpdatedAt;
  // SHA-256 of the environment's current token; the token itself is shown
  // once, in the reply that issues it, and never kept.
  std::string TokenDigest;

  bool operator==(const Environment&) const = default;
};

struct License {
  std::string Id;
  std::string Name;
  std::string Content;
  TimePoint CreatedAt;
  TimePoint UpdatedAt;

  bool operator==(const License&) const = default;
};

// The last change a cluster was asked for. Each runs for the provisioning
// delay and then settles (creating and resizing into running, deleting into
// deleted); the settled state is worked out from the clock, not stored.
enum class ClusterPhase { Creating, Resizing, Deleting };

struct Cluster {
  std::string Id;
  std::string EnvironmentId;
  std::string Name;
  std::int32_t NodeCount = 0;
  std::int32_t StorageSize = 0;
  std::string AwsRegion;
  std::string AwsVpcId;
  std::string AwsSubnetId;
  std::string AwsInstanceType;
  std::string VerticaVersion;
  bool UseAwsSpotInstances = false;
  bool EnableBackups = false;
  bool EnableEonMode = false;
  std::string DatabaseName;
  std::string DatabaseEndpoint;
  std::string LicenseId;
  bool ProtectedDelete = false;
  TimePoint CreatedAt;
  TimePoint UpdatedAt;
  ClusterPhase Phase = ClusterPhase::Creating;
  TimePoint PhaseStartedAt;

  bool operator==(const Cluster&) const = default;
};

// A started catalogue operation. Its output is fixed when it starts and is
// handed out once the run delay has passed.
struct Command {
  std::string Id;
  std::string EnvironmentId;
  std::string ClusterId;
  std::string Action;
  std::string Key;
  std::string Output;
  TimePoint StartedAt;

  bool operator==(const Command&) const = default;
};

struct State {
  std::vector<Environment> Environments;
  std::vector<License> Licenses;
  std::vector<Cluster> Clusters;
  std::vector<Command> Commands;

  bool operator==(const State&) const = default;
};

}  // namespace emulator
