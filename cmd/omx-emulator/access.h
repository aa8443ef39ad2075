#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cmd/omx-emulator/state.h"
#include "pkg/errors/errors.h"

// Who is calling and what they may reach. A master token (with its client id)
// reaches everything; an environment token reaches its own environment and
// that environment's clusters, and shared read-only material.
namespace emulator {

struct MasterCredentials {
  // SHA-256 of the master token.
  std::string TokenDigest;
  std::string ClientId;
};

MasterCredentials NewMasterCredentials(std::string_view token, std::string clientId);

struct Principal {
  bool Master = false;
  // The environment an environment token belongs to; empty for the master.
  std::string EnvironmentId;
};

// Identifies the caller from the "Authorization" value (the token as is) and
// the "Orv-Client-Id" value, each absent when the header was not sent.
// Fails with 401 for a missing or unknown token, and for the master token
// without its matching client id.
std::pair<Principal, errors::Error> Authenticate(const MasterCredentials& master, const State& state,
                                                 const std::optional<std::string>& authorization,
                                                 const std::optional<std::string>& clientId);

// 403 unless the caller holds the master token.
errors::Error RequireMaster(const Principal& who);

// The environment id as the caller may see it: 403 for another environment's
// token (whether or not the id exists), 404 for an unknown id.
std::pair<Environment*, errors::Error> ReachEnvironment(State& state, const Principal& who,
                                                        std::string_view id);

// The cluster clusterId of environment environmentId, with the environment's
// checks first; 404 when the environment has no such cluster.
std::pair<Cluster*, errors::Error> ReachCluster(State& state, const Principal& who,
                                                std::string_view environmentId, std::string_view clusterId);

}  // namespace emulator
