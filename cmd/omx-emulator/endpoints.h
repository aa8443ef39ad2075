#pragma once

#include "cmd/omx-emulator/call.h"
#include "cmd/omx-emulator/state.h"

// The eighteen endpoints of the service. Each works on the state it is given
// (the service hands the changing ones a copy that it keeps only on success)
// and answers with the reply to send: 201 for the three creations, 200 for
// every other success.
namespace emulator {

Reply GetDefaults(State& state, const Call& call);
Reply GetInitMaterial(State& state, const Call& call);

Reply ListEnvironments(State& state, const Call& call);
Reply CreateEnvironment(State& state, const Call& call);
Reply GetEnvironment(State& state, const Call& call);
Reply DeleteEnvironment(State& state, const Call& call);
Reply ResetEnvironmentToken(State& state, const Call& call);

Reply ListLicenses(State& state, const Call& call);
Reply CreateLicense(State& state, const Call& call);
Reply GetLicense(State& state, const Call& call);
Reply DeleteLicense(State& state, const Call& call);

Reply ListClusters(State& state, const Call& call);
Reply CreateCluster(State& state, const Call& call);
Reply GetCluster(State& state, const Call& call);
Reply UpdateCluster(State& state, const Call& call);
Reply DeleteCluster(State& state, const Call& call);

Reply StartCommand(State& state, const Call& call);
Reply GetCommandStatus(State& state, const Call& call);

}  // namespace emulator
