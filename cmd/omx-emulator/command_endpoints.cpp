// Gated operations: a catalogue entry started on a running cluster, polled
// until its canned output is ready.
#include "cmd/omx-emulator/catalogue.h"
#include "cmd/omx-emulator/endpoints.h"
#include "cmd/omx-emulator/lifecycle.h"
#include "cmd/omx-emulator/secrets.h"

namespace emulator {
namespace {

// Old runs are dropped beyond this many, so the state cannot grow without end.
constexpr std::size_t kKeptRuns = 1000;

}  // namespace

// Checks run in order: access, body, action, catalogue key, then cluster state. An unknown command
// is therefore a 400 even on a cluster that is not running. The output is rendered now, from the
// cluster as it is at start time.
Reply StartCommand(State& state, const Call& call) {
  auto [c, err] = ReachCluster(state, call.Who, call.Params.at(0), call.Params.at(1));
  if (err) return ErrorReply(err);
  omx::V1RunSql req;
  if (errors::Error e = DecodeBody(call.Body, req)) return ErrorReply(e);
  if (req.Action != kAdminAction && req.Action != kSqlAction) {
    return ErrorReply(Fail(400, "action must be \"admin\" or \"sql\""));
  }
  std::optional<std::string> output = CannedOutput(req.Action, req.Command, *c);
  if (!output) return ErrorReply(Fail(400, "unknown " + req.Action + " command " + req.Command));
  const ClusterState now = StatusAt(*c, call.Now, call.Config.ProvisionDelay).State;
  if (now != ClusterState::Running) {
    return ErrorReply(Fail(409, "cluster " + c->Id + " is " + StateName(now) + ", not running"));
  }

  // The output is stored at once. CommandView, given the poll time and the run delay, decides what
  // the run reports.
  Command run{NewUuid(), c->EnvironmentId, c->Id, req.Action, req.Command, std::move(*output), call.Now};
  state.Commands.push_back(run);
  // Drops runs from the front, so the newest kKeptRuns are kept; with 1001 runs, the first one
  // started is erased.
  if (state.Commands.size() > kKeptRuns) {
    state.Commands.erase(
        state.Commands.begin(),
        state.Commands.begin() + static_cast<std::ptrdiff_t>(state.Commands.size() - kKeptRuns));
  }
  return JsonReply(200, omx::V1ExecuteCommandResponse{run.Id});
}

Reply GetCommandStatus(State& state, const Call& call) {
  auto [c, err] = ReachCluster(state, call.Who, call.Params.at(0), call.Params.at(1));
  if (err) return ErrorReply(err);
  const std::string& id = call.Params.at(2);
  for (const Command& run : state.Commands) {
    // A run is found only through the cluster it was started on, so a valid run id under another
    // cluster's path is a 404.
    if (run.Id == id && run.ClusterId == c->Id && run.EnvironmentId == c->EnvironmentId) {
      return JsonReply(200, CommandView(run, call.Now, call.Config.RunDelay));
    }
  }
  return ErrorReply(Fail(404, "command " + id + " not found on cluster " + c->Id));
}

}  // namespace emulator
