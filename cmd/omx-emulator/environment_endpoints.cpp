// Environments: created and deleted with the master token; each gets its own
// token, which reaches that environment alone.
#include <algorithm>
#include <optional>
#include <vector>

#include "cmd/omx-emulator/endpoints.h"
#include "cmd/omx-emulator/lifecycle.h"
#include "cmd/omx-emulator/secrets.h"

namespace emulator {
namespace {

// Both creation and reset use this prefix, so every environment token starts the same way.
constexpr std::string_view kEnvironmentTokenPrefix = "omx_env_";

// The view leaves out TokenDigest, so no read reveals anything about an environment's token.
omx::V1EnvironmentResponse View(const Environment& env) {
  return {env.Id, env.Name, env.AwsIamRoleArn, FormatTime(env.CreatedAt), FormatTime(env.UpdatedAt)};
}

}  // namespace

Reply ListEnvironments(State& state, const Call& call) {
  // Built in place so that the optional always holds a vector, even when no environment matches
  // the caller.
  std::optional<std::vector<omx::V1EnvironmentResponse>> list(std::in_place);
  for (const Environment& env : state.Environments) {
    // The master token sees every environment, while an environment token sees only the one whose
    // id it carries.
    if (call.Who.Master || env.Id == call.Who.EnvironmentId) list->push_back(View(env));
  }
  return JsonReply(200, list);
}

Reply CreateEnvironment(State& state, const Call& call) {
  if (errors::Error err = RequireMaster(call.Who)) return ErrorReply(err);
  omx::V1EnvironmentCreate req;
  if (errors::Error err = DecodeBody(call.Body, req)) return ErrorReply(err);
  if (req.Name.empty()) return ErrorReply(Fail(400, "name is required"));
  if (req.AwsIamRoleArn.empty()) return ErrorReply(Fail(400, "aws_iam_role_arn is required"));
  // Names are unique across environments; a duplicate is refused with 409 before anything is
  // stored.
  for (const Environment& env : state.Environments) {
    if (env.Name == req.Name)
      return ErrorReply(Fail(409, "an environment named " + req.Name + " exists already"));
  }

  // Only the SHA-256 hex digest is kept. The plain token appears once, in the 201 reply below, and
  // cannot be read back afterwards.
  const std::string token = NewToken(kEnvironmentTokenPrefix);
  Environment env{NewUuid(), req.Name, req.AwsIamRoleArn, call.Now, call.Now, Sha256Hex(token)};
  state.Environments.push_back(env);

  omx::V1EnvironmentCreate201 out{env.Id,
                                  env.Name,
                                  call.Config.ClientNumber,
                                  token,
                                  env.AwsIamRoleArn,
                                  FormatTime(env.CreatedAt),
                                  FormatTime(env.UpdatedAt)};
  return JsonReply(201, out);
}

Reply GetEnvironment(State& state, const Call& call) {
  // ReachEnvironment resolves the first path parameter for this caller, and any error it returns
  // is sent back unchanged.
  auto [env, err] = ReachEnvironment(state, call.Who, call.Params.at(0));
  if (err) return ErrorReply(err);
  return JsonReply(200, View(*env));
}

Reply DeleteEnvironment(State& state, const Call& call) {
  if (errors::Error err = RequireMaster(call.Who)) return ErrorReply(err);
  auto [env, err] = ReachEnvironment(state, call.Who, call.Params.at(0));
  if (err) return ErrorReply(err);
  // The id is copied because erase_if below removes the element that env points to.
  const std::string id = env->Id;
  for (const Cluster& c : state.Clusters) {
    // A cluster whose deletion has not yet passed the provisioning delay still blocks. Only
    // clusters settled into Deleted are swept below.
    if (c.EnvironmentId == id && IsActive(c, call.Now, call.Config.ProvisionDelay)) {
      return ErrorReply(Fail(400, "environment " + id + " still has clusters; delete them first"));
    }
  }
  // Its deleted clusters, their runs and its token go with it.
  std::erase_if(state.Clusters, [&](const Cluster& c) { return c.EnvironmentId == id; });
  std::erase_if(state.Commands, [&](const Command& c) { return c.EnvironmentId == id; });
  // The environment goes last, and its stored digest goes with it, so its token matches nothing
  // afterwards.
  std::erase_if(state.Environments, [&](const Environment& e) { return e.Id == id; });
  return DeletedReply(id);
}

Reply ResetEnvironmentToken(State& state, const Call& call) {
  // There is no RequireMaster here, so any caller that ReachEnvironment lets through may rotate
  // this token.
  auto [env, err] = ReachEnvironment(state, call.Who, call.Params.at(0));
  if (err) return ErrorReply(err);
  const std::string token = NewToken(kEnvironmentTokenPrefix);
  // Replacing the digest is what revokes the old token: nothing else matches it.
  env->TokenDigest = Sha256Hex(token);
  // UpdatedAt moves forward, so a later read shows when the token was last reset.
  env->UpdatedAt = call.Now;
  return JsonReply(200, omx::V1EnvironmentTokenPut200{token});
}

}  // namespace emulator
