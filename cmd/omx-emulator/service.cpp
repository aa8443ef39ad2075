/*
 * Runs each request through the router, authentication and the endpoint handler chosen by
 * HandlerFor, all under one mutex. Reads act on the live state. Changing endpoints act on a copy,
 * which replaces the state only after the handler succeeds and the saver, if there is one, has
 * accepted it.
 */
#include "cmd/omx-emulator/service.h"

#include "cmd/omx-emulator/endpoints.h"
#include "cmd/omx-emulator/router.h"

namespace emulator {
namespace {

using Handler = Reply (*)(State&, const Call&);

// One handler per Endpoint value; the nullptr after the switch is reached only for a value outside
// the enumeration.
Handler HandlerFor(Endpoint e) {
  switch (e) {
    case Endpoint::DefaultsGet:
      return GetDefaults;
    case Endpoint::EnvironmentsGet:
      return ListEnvironments;
    case Endpoint::EnvironmentsPost:
      return CreateEnvironment;
    case Endpoint::EnvironmentsInitGet:
      return GetInitMaterial;
    case Endpoint::EnvironmentGet:
      return GetEnvironment;
    case Endpoint::EnvironmentDelete:
      return DeleteEnvironment;
    case Endpoint::EnvironmentTokenPut:
      return ResetEnvironmentToken;
    case Endpoint::ClustersGet:
      return ListClusters;
    case Endpoint::ClustersPost:
      return CreateCluster;
    case Endpoint::ClusterGet:
      return GetCluster;
    case Endpoint::ClusterPatch:
      return UpdateCluster;
    case Endpoint::ClusterDelete:
      return DeleteCluster;
    case Endpoint::CommandPost:
      return StartCommand;
    case Endpoint::CommandGet:
      return GetCommandStatus;
    case Endpoint::LicensesGet:
      return ListLicenses;
    case Endpoint::LicensesPost:
      return CreateLicense;
    case Endpoint::LicenseGet:
      return GetLicense;
    case Endpoint::LicenseDelete:
      return DeleteLicense;
  }
  return nullptr;
}

}  // namespace

Service::Service(MasterCredentials master, Settings settings, State initial, Clock clock, Saver saver)
    : master_(std::move(master)),
      settings_(settings),
      clock_(std::move(clock)),
      saver_(std::move(saver)),
      state_(std::move(initial)) {}

Reply Service::Handle(const HttpRequest& request) {
  std::optional<Route> route = Match(request.Method, request.Target);
  // Routing needs no state, so unknown targets get 404 before the lock is taken and before any
  // credentials are checked.
  if (!route) return ErrorReply(Fail(404, "no endpoint " + request.Method + " " + request.Target));

  // The lock covers authentication, the handler and the save, so saves happen one at a time in the
  // order the changes were made.
  std::lock_guard<std::mutex> lock(mu_);
  auto [who, err] = Authenticate(master_, state_, request.Authorization, request.ClientId);
  if (err) return ErrorReply(err);

  // The clock is read once per request, so a handler sees one fixed time throughout.
  Call call{who, clock_(), settings_, std::move(route->params), std::move(route->query), request.Body};
  Handler handler = HandlerFor(route->endpoint);
  if (!Changes(route->endpoint)) return handler(state_, call);

  // A change is made on a copy and kept only once it is durable, so a failed
  // save leaves the service as the client believes it to be.
  State next = state_;
  Reply reply = handler(next, call);
  // A refusal drops the copy, so anything the handler changed before refusing is not kept.
  if (reply.Status >= 300) return reply;
  if (saver_) {
    if (errors::Error saveErr = saver_(next)) return ErrorReply(Fail(500, "the change could not be saved"));
  }
  state_ = std::move(next);
  return reply;
}

State Service::Snapshot() const {
  std::lock_guard<std::mutex> lock(mu_);
  return state_;
}

}  // namespace emulator
