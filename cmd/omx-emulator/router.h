#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Maps a request line onto one of the service's eighteen endpoints.
namespace emulator {

enum class Endpoint {
  DefaultsGet,
  EnvironmentsGet,
  EnvironmentsPost,
  EnvironmentsInitGet,
  EnvironmentGet,
  EnvironmentDelete,
  EnvironmentTokenPut,
  ClustersGet,
  ClustersPost,
  ClusterGet,
  ClusterPatch,
  ClusterDelete,
  CommandPost,
  CommandGet,
  LicensesGet,
  LicensesPost,
  LicenseGet,
  LicenseDelete,
};

struct Route {
  Endpoint endpoint = Endpoint::DefaultsGet;
  // Path values in the order they appear in the path (environment before
  // cluster before command), decoded.
  std::vector<std::string> params;
  // Query parameters, decoded; a repeated name keeps its first value.
  std::map<std::string, std::string> query;
};

// The endpoint for method and request target (path and optional query, as
// sent). Path values are decoded as the client encodes them: "%XX" escapes,
// and "+" for a space. Nothing for an unknown path, a method the path does
// not take, or a malformed escape.
std::optional<Route> Match(std::string_view method, std::string_view target);

// Whether the endpoint changes what the service remembers.
bool Changes(Endpoint endpoint);

}  // namespace emulator
