/*
 * Test base for the emulator service, which it drives through HTTP-shaped requests. It builds one
 * Service from master credentials, fixed settings and an empty state. The service's clock reads
 * the fixture's own time field, and its save callback writes into the fixture. Helpers send
 * requests as the master or with a bare token and decode JSON replies. NewEnvironment and
 * NewCluster go through the same request handling, so later requests see what they created.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cmd/omx-emulator/service.h"
#include "omx-client/codec.h"

namespace emulator::testing {

inline constexpr const char* kMasterToken = "master-secret";
inline constexpr const char* kClientId = "4242";

// A service with a hand-moved clock and a saver that records every kept state
// (or fails when told to).
class ServiceTest : public ::testing::Test {
 protected:
  // The clock lambda reads this field on every call, so a test moves time simply by assigning to
  // it.
  TimePoint now = FromMillis(1'700'000'000'000);
  Settings settings{Millis(2000), Millis(5000), 4242};
  std::vector<State> saved;
  // A default-constructed Error tests false. Once this is set, every save returns it and records
  // nothing.
  errors::Error saveFailure;
  // Declared after now, settings, saved and saveFailure so those are constructed before the
  // service is built from them and before its callbacks can run.
  Service service{NewMasterCredentials(kMasterToken, kClientId), settings, State{}, [this] { return now; },
                  [this](const State& s) {
                    if (saveFailure) return saveFailure;
                    saved.push_back(s);
                    return errors::Error();
                  }};

  // Both optional credentials are handed to the request as given; AsToken passes no client ID,
  // only the token.
  Reply Send(const std::string& method, const std::string& target, const std::string& body,
             std::optional<std::string> token, std::optional<std::string> clientId) {
    return service.Handle(HttpRequest{method, target, std::move(token), std::move(clientId), body});
  }
  Reply AsMaster(const std::string& method, const std::string& target, const std::string& body = "") {
    return Send(method, target, body, kMasterToken, kClientId);
  }
  Reply AsToken(const std::string& token, const std::string& method, const std::string& target,
                const std::string& body = "") {
    return Send(method, target, body, token, std::nullopt);
  }

  // A decode failure is reported as a non-fatal expectation and the value-initialized T is
  // returned, so the test goes on to its other checks.
  template <class T>
  static T Decode(const Reply& reply) {
    T out{};
    errors::Error err = omx::UnmarshalJSON(reply.Body, out);
    EXPECT_FALSE(err) << err.Message() << " in " << reply.Body;
    return out;
  }
  static std::string Message(const Reply& reply) { return Decode<omx::Error>(reply).Message; }

  // The role string is derived from the name, so each environment gets a distinct one.
  omx::V1EnvironmentCreate201 NewEnvironment(const std::string& name) {
    Reply r = AsMaster("POST", "/v1/environments",
                       omx::MarshalJSON(omx::V1EnvironmentCreate{name, "arn:aws:iam::1:role/" + name}));
    EXPECT_EQ(r.Status, 201) << r.Body;
    return Decode<omx::V1EnvironmentCreate201>(r);
  }

  // A create request with every field filled; callers can alter fields before passing it to
  // NewCluster.
  static omx::V1ClusterCreate ClusterBody(const std::string& name) {
    omx::V1ClusterCreate c;
    c.Name = name;
    c.NodeCount = 3;
    c.StorageSize = 150;
    c.AwsInstanceType = "m4.large";
    c.VerticaVersion = "v12.0.4";
    c.EnableBackups = true;
    c.AwsVpcId = "vpc-1";
    c.AwsSubnetId = "subnet-1";
    c.AwsRegion = "us-east-1";
    c.DatabaseName = "dev";
    c.DatabaseMasterPassword = "pw";
    return c;
  }

  std::string ClustersPath(const std::string& env) { return "/v1/environments/" + env + "/clusters"; }

  omx::V1ClusterResponse NewCluster(const std::string& env, const omx::V1ClusterCreate& body) {
    Reply r = AsMaster("POST", ClustersPath(env), omx::MarshalJSON(body));
    EXPECT_EQ(r.Status, 201) << r.Body;
    return Decode<omx::V1ClusterResponse>(r);
  }
};

}  // namespace emulator::testing
