/*
 * Turns a request's token and client id into a Principal, then gates each environment or cluster
 * lookup on that principal. Authenticate hashes the presented token and compares the digest with
 * the master digest and with every environment's stored digest. RequireMaster, ReachEnvironment
 * and ReachCluster then check permission before existence, and ReachCluster reuses
 * ReachEnvironment's checks before it scans clusters.
 */
#include "cmd/omx-emulator/access.h"

#include "cmd/omx-emulator/secrets.h"
#include "cmd/omx-emulator/status_error.h"

namespace emulator {

// Only the digest of the master token is kept, so Authenticate compares it in the same way as the
// environment digests.
MasterCredentials NewMasterCredentials(std::string_view token, std::string clientId) {
  return {Sha256Hex(token), std::move(clientId)};
}

std::pair<Principal, errors::Error> Authenticate(const MasterCredentials& master, const State& state,
                                                 const std::optional<std::string>& authorization,
                                                 const std::optional<std::string>& clientId) {
  // An empty header counts as missing, so it never reaches the digest comparisons.
  if (!authorization || authorization->empty()) return {{}, Fail(401, "missing API token")};
  const std::string digest = Sha256Hex(*authorization);

  // Every stored digest is compared, also after a match, so the time taken
  // says nothing about which token (if any) matched.
  bool isMaster = ConstantTimeEqual(digest, master.TokenDigest);
  // owner keeps the first environment whose digest matches. The owner == nullptr test comes after
  // the comparison, so every digest is still compared.
  const Environment* owner = nullptr;
  for (const Environment& env : state.Environments) {
    if (ConstantTimeEqual(digest, env.TokenDigest) && owner == nullptr) owner = &env;
  }

  // The master match takes precedence over an environment with the same digest. A master token
  // without the right client id fails outright instead of falling back to that environment.
  if (isMaster) {
    if (!clientId || !ConstantTimeEqual(*clientId, master.ClientId)) {
      return {{}, Fail(401, "the master token needs its matching client id")};
    }
    return {Principal{true, ""}, {}};
  }
  if (owner != nullptr) return {Principal{false, owner->Id}, {}};
  return {{}, Fail(401, "invalid API token")};
}

errors::Error RequireMaster(const Principal& who) {
  if (!who.Master) return Fail(403, "this operation needs the master token");
  return {};
}

std::pair<Environment*, errors::Error> ReachEnvironment(State& state, const Principal& who,
                                                        std::string_view id) {
  // Refusing before the lookup keeps an environment token from learning which other ids exist.
  if (!who.Master && who.EnvironmentId != id) {
    return {nullptr, Fail(403, "the token does not give access to environment " + std::string(id))};
  }
  for (Environment& env : state.Environments) {
    if (env.Id == id) return {&env, {}};
  }
  return {nullptr, Fail(404, "environment " + std::string(id) + " not found")};
}

std::pair<Cluster*, errors::Error> ReachCluster(State& state, const Principal& who,
                                                std::string_view environmentId, std::string_view clusterId) {
  auto [env, err] = ReachEnvironment(state, who, environmentId);
  if (err) return {nullptr, err};
  // Clusters are matched on both environment and id, so a cluster id used under another
  // environment's path is a 404, even for the master.
  for (Cluster& c : state.Clusters) {
    if (c.EnvironmentId == env->Id && c.Id == clusterId) return {&c, {}};
  }
  return {nullptr, Fail(404, "cluster " + std::string(clusterId) + " not found in environment " + env->Id)};
}

}  // namespace emulator
