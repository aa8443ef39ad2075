/*
 * Tests the request router: Match must turn a method and request target into an endpoint, its
 * decoded path values and its query, and must refuse near-miss requests. Changes must mark exactly
 * the endpoints that alter state. A parameterized suite checks one row per endpoint, plus two rows
 * for percent and plus decoding. Plain tests cover refusals, query parsing and the set of changing
 * endpoints.
 */
#include "cmd/omx-emulator/router.h"

#include <gtest/gtest.h>

namespace emulator {
namespace {

// One expected routing: the request line, the endpoint it must reach and the path values in the
// order they appear in the target.
struct RouteCase {
  std::string method;
  std::string target;
  Endpoint endpoint;
  std::vector<std::string> params;
};

class RouterMatch : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouterMatch, FindsTheEndpointAndItsPathValues) {
  const RouteCase& c = GetParam();
  std::optional<Route> r = Match(c.method, c.target);
  ASSERT_TRUE(r.has_value()) << c.method << " " << c.target;
  EXPECT_EQ(r->endpoint, c.endpoint) << c.method << " " << c.target;
  EXPECT_EQ(r->params, c.params);
}

// GET on /v1/environments/init reaches EnvironmentsInitGet rather than EnvironmentGet with "init",
// yet DELETE on the same path is EnvironmentDelete with "init". So the literal segment only takes
// precedence for GET. A query string does not affect which endpoint is chosen.
INSTANTIATE_TEST_SUITE_P(
    AllEighteen, RouterMatch,
    ::testing::Values(
        RouteCase{"GET", "/v1/defaults", Endpoint::DefaultsGet, {}},
        RouteCase{"GET", "/v1/environments", Endpoint::EnvironmentsGet, {}},
        RouteCase{"POST", "/v1/environments", Endpoint::EnvironmentsPost, {}},
        RouteCase{"GET", "/v1/environments/init", Endpoint::EnvironmentsInitGet, {}},
        RouteCase{"GET", "/v1/environments/e1", Endpoint::EnvironmentGet, {"e1"}},
        RouteCase{"DELETE", "/v1/environments/init", Endpoint::EnvironmentDelete, {"init"}},
        RouteCase{"PUT", "/v1/environments/e1/token", Endpoint::EnvironmentTokenPut, {"e1"}},
        RouteCase{"GET", "/v1/environments/e1/clusters?only_show_active=true", Endpoint::ClustersGet, {"e1"}},
        RouteCase{"POST", "/v1/environments/e1/clusters", Endpoint::ClustersPost, {"e1"}},
        RouteCase{"GET", "/v1/environments/e1/clusters/c1", Endpoint::ClusterGet, {"e1", "c1"}},
        RouteCase{"PATCH", "/v1/environments/e1/clusters/c1", Endpoint::ClusterPatch, {"e1", "c1"}},
        RouteCase{"DELETE", "/v1/environments/e1/clusters/c1", Endpoint::ClusterDelete, {"e1", "c1"}},
        RouteCase{"POST", "/v1/environments/e1/clusters/c1/command", Endpoint::CommandPost, {"e1", "c1"}},
        RouteCase{
            "GET", "/v1/environments/e1/clusters/c1/command/r1", Endpoint::CommandGet, {"e1", "c1", "r1"}},
        RouteCase{"GET", "/v1/licenses", Endpoint::LicensesGet, {}},
        RouteCase{"POST", "/v1/licenses", Endpoint::LicensesPost, {}},
        RouteCase{"GET", "/v1/licenses/l1", Endpoint::LicenseGet, {"l1"}},
        RouteCase{"DELETE", "/v1/licenses/l1", Endpoint::LicenseDelete, {"l1"}},
        // Path values are decoded the way the client escapes them.
        RouteCase{"GET", "/v1/environments/e1/clusters/a%2Fb+c", Endpoint::ClusterGet, {"e1", "a/b c"}},
        RouteCase{"GET", "/v1/licenses/%7e%41", Endpoint::LicenseGet, {"~A"}}));

// Each target differs from a routable one in one way: unknown path, wrong method, trailing slash,
// empty segment, truncated or non-hex percent escape, no leading slash, lower-case method or
// another version prefix.
TEST(RouterTest, RefusesWhatNoEndpointTakes) {
  for (const auto& [method, target] : std::vector<std::pair<std::string, std::string>>{
           {"GET", "/v1/clusters"},
           {"PATCH", "/v1/licenses"},
           {"POST", "/v1/environments/e1"},
           {"GET", "/v1/environments/e1/"},
           {"GET", "/v1/environments//clusters"},
           {"GET", "/v1/licenses/a%2"},
           {"GET", "/v1/licenses/a%zz"},
           {"GET", "v1/licenses"},
           {"get", "/v1/licenses"},
           {"GET", "/v2/licenses"},
       }) {
    EXPECT_FALSE(Match(method, target).has_value()) << method << " " << target;
  }
}

TEST(RouterTest, ReadsTheQuery) {
  // "a+b%21" decodes to "a b!". Of the two values for x only the first is kept, so the later "2"
  // is dropped.
  std::optional<Route> r = Match("GET", "/v1/environments/e1/clusters?only_show_active=false&x=a+b%21&x=2");
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->query, (std::map<std::string, std::string>{{"only_show_active", "false"}, {"x", "a b!"}}));
}

TEST(RouterTest, OnlyChangingEndpointsAreMarkedAsChanges) {
  const std::vector<Endpoint> changing = {
      Endpoint::EnvironmentsPost, Endpoint::EnvironmentDelete, Endpoint::EnvironmentTokenPut,
      Endpoint::ClustersPost,     Endpoint::ClusterPatch,      Endpoint::ClusterDelete,
      Endpoint::CommandPost,      Endpoint::LicensesPost,      Endpoint::LicenseDelete};
  // Walks the endpoints as integers from DefaultsGet to LicenseDelete. This assumes those two are
  // the lowest and highest values and that everything between them is contiguous; an endpoint
  // outside that range is not checked.
  for (int e = static_cast<int>(Endpoint::DefaultsGet); e <= static_cast<int>(Endpoint::LicenseDelete); ++e) {
    const bool expected =
        std::find(changing.begin(), changing.end(), static_cast<Endpoint>(e)) != changing.end();
    EXPECT_EQ(Changes(static_cast<Endpoint>(e)), expected) << e;
  }
}

}  // namespace
}  // namespace emulator
