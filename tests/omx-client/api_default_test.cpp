/*
 * Tests DefaultApiService against a local TestServer that records each request it receives and
 * answers with canned replies. A table of Endpoint rows pairs each API call with the method,
 * target, body and reply the server expects. Each row also holds a lambda that runs the call and
 * reduces its ApiResult to an Outcome holding the result as compact JSON. EndpointTest runs every
 * row under several token and options variants and checks the recorded request, while FailureTest
 * reuses the rows to map error and unusual success replies to responses, results and
 * GenericOpenAPIError values. ApiTest covers path escaping, the one query parameter, base path
 * joining, connection reuse, transport failures, truncated bodies, redirect limits and unparseable
 * base paths.
 */
#include "omx-client/api_default.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>

#include <functional>

#include "omx-client/client.h"
#include "tests/omx-client/scoped_env.h"
#include "tests/support/test_server.h"

namespace {

using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using testsupport::Json;
using testsupport::Reply;
using testsupport::TestServer;
using testsupport::Text;

// How one call passes the token and the options record.
struct Variant {
  // Label passed to SCOPED_TRACE so a failing assertion names the variant it came from.
  std::string what;
  // Sent as the Authorization header exactly as given, with no scheme prefix and no escaping, so
  // "tok-123 +/=" must arrive unchanged.
  std::string token;
  bool withOpts;                        // false: a null options pointer
  std::optional<std::string> clientId;  // OrvClientId of the options record
};

// Options record for one call, or none.
template <class Opts>
struct OptsFor {
  // The client id is copied in even when withOpts is false; get then returns nullptr, so the
  // record is simply never passed.
  explicit OptsFor(const Variant& v) { value.OrvClientId = v.clientId; }
  Opts value;
  // The returned pointer points into this object, so each lambda keeps its OptsFor alive until the
  // API call has returned.
  const Opts* get(const Variant& v) const { return v.withOpts ? &value : nullptr; }
};

// What a call gave back, with the result as compact JSON so that every result type
// compares the same way.
struct Outcome {
  std::string result;
  // Empty when no HTTP answer was completed, as the transport failure and cut-short tests expect.
  std::optional<omx::HTTPResponse> response;
  errors::Error err;
};

// Marshalling the result makes every result type comparable as a string; list and free-form
// results that decoded nothing marshal as null, which is why several zero entries in the table are
// "null".
template <class T>
Outcome From(omx::ApiResult<T> r) {
  return {omx::MarshalJSON(r.result), std::move(r.response), r.err};
}

using Invoke = std::function<Outcome(omx::DefaultApiService&, const Variant&)>;

// One row per API call, used in full by EndpointTest; FailureTest takes only method, target, zero
// and call from a row found by name.
struct Endpoint {
  std::string name;
  std::string method;
  std::string target;               // as it must arrive, from the base path's root
  std::optional<std::string> body;  // exact request body bytes
  Reply reply;                      // the service's success answer
  std::string result;               // the decoded result as compact JSON
  std::string zero;                 // the zero result as compact JSON
  // Builds the options for the variant and calls the API with fixed ids e1, c1, cmd1 and l1, so
  // target must hold those same ids.
  Invoke call;
};

// One shared background context; no test cancels it or sets a deadline.
const context::Context ctx = context::Background();

// Reply bodies double as expected results, so member order and spelling must match what
// MarshalJSON writes for the decoded type, or the string comparison fails.
const std::string kEnvironment =
    R"({"id":"e1","name":"prod","aws_iam_role_arn":"arn:aws:iam::1:role/x","created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-02T00:00:00Z"})";
const std::string kLicense =
    R"({"id":"l1","name":"lic","created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-02T00:00:00Z"})";
const std::string kCluster =
    R"({"id":"c1","name":"main","node_count":3,"storage_size":50,"aws_region":"us-east-1",)"
    R"("created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-02T00:00:00Z","enable_backups":true,)"
    R"("aws_vpc_id":"vpc-1","aws_subnet_id":"subnet-1","aws_instance_type":"r5.xlarge","vertica_version":"12.0.4",)"
    R"("use_aws_spot_instances":true,"database_name":"db","database_endpoint":"db.example:5433",)"
    R"("enable_eon_mode":false,"available":true,"last_availability_check":"2024-01-02T00:00:00Z",)"
    R"("latest_event":{"time":"2024-01-02T00:00:00Z","cluster":{"state":2},)"
    R"("detail":{"message":"ready","description":"cluster is ready"}},"license_id":"l1","protected_delete":true})";
const std::string kDefaults =
    R"({"vertica":{"versions":["12.0.4"],"tool_commands":[{"key":"k1","description":"Restart","operation":"op1"}],)"
    R"("sql_templates":[{"key":"s1","description":"Sessions","operation":"SELECT 1"}]},)"
    R"("aws":{"instance_types":["r5.xlarge","r5.2xlarge"]}})";

// Expected result when nothing decodes, taken from a default-constructed T so it follows the
// type's own defaults instead of being written out by hand.
template <class T>
std::string Zero() {
  return omx::MarshalJSON(T{});
}

omx::V1ClusterCreate SampleClusterCreate() {
  omx::V1ClusterCreate c;
  c.Name = "main";
  c.NodeCount = 3;
  c.StorageSize = 50;
  c.AwsInstanceType = "r5.xlarge";
  c.VerticaVersion = "12.0.4";
  c.UseAwsSpotInstances = false;
  c.EnableBackups = true;
  c.AwsVpcId = "vpc-1";
  c.AwsSubnetId = "subnet-1";
  c.AwsRegion = "us-east-1";
  c.DatabaseName = "db";
  c.DatabaseMasterPassword = "p<&>w";
  return c;
}

// Builds eighteen rows, one per call; a fresh vector is made on every call, and EndpointTest's
// instantiation takes its own copy.
std::vector<Endpoint> Endpoints() {
  using namespace omx;
  return {
      {"V1DefaultsGet", "GET", "/v1/defaults", std::nullopt, Json(200, kDefaults), kDefaults,
       Zero<V1DefaultsResponse>(),
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1DefaultsGetOpts> o(v);
         return From(s.V1DefaultsGet(ctx, v.token, o.get(v)));
       }},
      {"V1EnvironmentsGet", "GET", "/v1/environments", std::nullopt, Json(200, "[" + kEnvironment + "]"),
       "[" + kEnvironment + "]", "null",
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1EnvironmentsGetOpts> o(v);
         return From(s.V1EnvironmentsGet(ctx, v.token, o.get(v)));
       }},
      {"V1EnvironmentsPost", "POST", "/v1/environments", "{\"name\":\"prod\"}\n",
       Json(
           201,
           R"({"id":"e1","name":"prod","client_id":7,"api_token":"tok","aws_iam_role_arn":"","created_at":"c","updated_at":"u"})"),
       R"({"id":"e1","name":"prod","client_id":7,"api_token":"tok","aws_iam_role_arn":"","created_at":"c","updated_at":"u"})",
       Zero<V1EnvironmentCreate201>(),
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1EnvironmentsPostOpts> o(v);
         // The empty second member of V1EnvironmentCreate does not appear in the expected body,
         // which carries only name.
         return From(s.V1EnvironmentsPost(ctx, v.token, V1EnvironmentCreate{"prod", ""}, o.get(v)));
       }},
      {"V1EnvironmentsInitGet", "GET", "/v1/environments/init", std::nullopt,
       Json(200,
            R"({"instructions_url":"https://docs.example/init","template":"Resources:\n  Role: 100%\n"})"),
       R"({"instructions_url":"https://docs.example/init","template":"Resources:\n  Role: 100%\n"})",
       Zero<V1InitResponse>(),
       [](DefaultApiService& s, const Variant& v) {
         // The reply's template holds a JSON \n escape and a percent sign, and the round trip must
         // write them back byte for byte.
         OptsFor<V1EnvironmentsInitGetOpts> o(v);
         return From(s.V1EnvironmentsInitGet(ctx, v.token, o.get(v)));
       }},
      {"V1EnvironmentsEnvironmentGet", "GET", "/v1/environments/e1", std::nullopt, Json(200, kEnvironment),
       kEnvironment, Zero<V1EnvironmentResponse>(),
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1EnvironmentsEnvironmentGetOpts> o(v);
         // Path ids come before the token in every call that takes them.
         return From(s.V1EnvironmentsEnvironmentGet(ctx, "e1", v.token, o.get(v)));
       }},
      {"V1EnvironmentsEnvironmentDelete", "DELETE", "/v1/environments/e1", std::nullopt,
       Json(200, R"({"status":"deleted"})"), R"({"status":"deleted"})", "null",
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1EnvironmentsEnvironmentDeleteOpts> o(v);
         return From(s.V1EnvironmentsEnvironmentDelete(ctx, "e1", v.token, o.get(v)));
       }},
      {"V1EnvironmentsEnvironmentTokenPut", "PUT", "/v1/environments/e1/token", std::nullopt,
       Json(200, R"({"api_token":"new-token"})"), R"({"api_token":"new-token"})",
       Zero<V1EnvironmentTokenPut200>(),
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1EnvironmentsEnvironmentTokenPutOpts> o(v);
         return From(s.V1EnvironmentsEnvironmentTokenPut(ctx, "e1", v.token, o.get(v)));
       }},
      {"V1EnvironmentsEnvironmentClustersGet", "GET", "/v1/environments/e1/clusters", std::nullopt,
       Json(200, "[" + kCluster + "," + kCluster + "]"), "[" + kCluster + "," + kCluster + "]", "null",
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1EnvironmentsEnvironmentClustersGetOpts> o(v);
         return From(s.V1EnvironmentsEnvironmentClustersGet(ctx, "e1", v.token, o.get(v)));
       }},
      {"V1EnvironmentsEnvironmentClustersPost", "POST", "/v1/environments/e1/clusters",
       R"({"name":"main","node_count":3,"storage_size":50,"aws_instance_type":"r5.xlarge","vertica_version":"12.0.4",)"
       R"("use_aws_spot_instances":false,"enable_backups":true,"aws_vpc_id":"vpc-1","aws_subnet_id":"subnet-1",)"
       R"("aws_region":"us-east-1","database_name":"db","database_master_password":"p\u003c\u0026\u003ew"})"
       "\n",
       Json(201, kCluster), kCluster, Zero<V1ClusterResponse>(),
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1EnvironmentsEnvironmentClustersPostOpts> o(v);
         return From(
             s.V1EnvironmentsEnvironmentClustersPost(ctx, "e1", v.token, SampleClusterCreate(), o.get(v)));
       }},
      {"V1EnvironmentsEnvironmentClustersClusterGet", "GET", "/v1/environments/e1/clusters/c1", std::nullopt,
       Json(200, kCluster), kCluster, Zero<V1ClusterResponse>(),
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1EnvironmentsEnvironmentClustersClusterGetOpts> o(v);
         // The cluster id is passed before the environment id although the path puts the
         // environment first.
         return From(s.V1EnvironmentsEnvironmentClustersClusterGet(ctx, "c1", "e1", v.token, o.get(v)));
       }},
      {"V1EnvironmentsEnvironmentClustersClusterPatch", "PATCH", "/v1/environments/e1/clusters/c1",
       "{\"node_count\":3,\"protected_delete\":false}\n", Json(200, kCluster), kCluster,
       Zero<V1ClusterResponse>(),
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1EnvironmentsEnvironmentClustersClusterPatchOpts> o(v);
         // protected_delete false still appears in the expected body, so false booleans are sent
         // rather than dropped.
         return From(s.V1EnvironmentsEnvironmentClustersClusterPatch(ctx, "c1", "e1", v.token,
                                                                     V1ClusterUpdate{3, false}, o.get(v)));
       }},
      {"V1EnvironmentsEnvironmentClustersClusterDelete", "DELETE", "/v1/environments/e1/clusters/c1",
       std::nullopt, Json(200, R"({"id":"c1","removed":true})"), R"({"id":"c1","removed":true})", "null",
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1EnvironmentsEnvironmentClustersClusterDeleteOpts> o(v);
         return From(s.V1EnvironmentsEnvironmentClustersClusterDelete(ctx, "c1", "e1", v.token, o.get(v)));
       }},
      {"V1EnvironmentsEnvironmentClustersClusterCommandPost", "POST",
       "/v1/environments/e1/clusters/c1/command", "{\"command\":\"k1\",\"action\":\"admin\"}\n",
       Json(200, R"({"command_id":"cmd1"})"), R"({"command_id":"cmd1"})", Zero<V1ExecuteCommandResponse>(),
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1EnvironmentsEnvironmentClustersClusterCommandPostOpts> o(v);
         return From(s.V1EnvironmentsEnvironmentClustersClusterCommandPost(
             ctx, "c1", "e1", v.token, V1RunSql{"k1", "admin"}, o.get(v)));
       }},
      {"V1EnvironmentsEnvironmentClustersClusterCommandCommandGet", "GET",
       "/v1/environments/e1/clusters/c1/command/cmd1", std::nullopt,
       Json(200, R"({"status":"done","output":"a\tb"})"), R"({"status":"done","output":"a\tb"})",
       Zero<V1CheckCommandResponse>(),
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1EnvironmentsEnvironmentClustersClusterCommandCommandGetOpts> o(v);
         // Three path ids in the order cluster, environment, command; the reply's \t escape must
         // survive the round trip.
         return From(s.V1EnvironmentsEnvironmentClustersClusterCommandCommandGet(ctx, "c1", "e1", "cmd1",
                                                                                 v.token, o.get(v)));
       }},
      {"V1LicensesGet", "GET", "/v1/licenses", std::nullopt, Json(200, "[" + kLicense + "]"),
       "[" + kLicense + "]", "null",
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1LicensesGetOpts> o(v);
         return From(s.V1LicensesGet(ctx, v.token, o.get(v)));
       }},
      {"V1LicensesPost", "POST", "/v1/licenses",
       "{\"name\":\"lic\",\"content\":\"line 1\\n\\u003cx\\u003e \\u0026\"}\n", Json(201, kLicense), kLicense,
       Zero<V1LicenseResponse>(),
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1LicensesPostOpts> o(v);
         return From(s.V1LicensesPost(ctx, v.token, V1LicenseCreate{"lic", "line 1\n<x> &"}, o.get(v)));
       }},
      {"V1LicensesLicenseGet", "GET", "/v1/licenses/l1", std::nullopt, Json(200, kLicense), kLicense,
       Zero<V1LicenseResponse>(),
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1LicensesLicenseGetOpts> o(v);
         return From(s.V1LicensesLicenseGet(ctx, "l1", v.token, o.get(v)));
       }},
      {"V1LicensesLicenseDelete", "DELETE", "/v1/licenses/l1", std::nullopt, Json(200, "{}"), "{}", "null",
       [](DefaultApiService& s, const Variant& v) {
         OptsFor<V1LicensesLicenseDeleteOpts> o(v);
         // The zero here is "null" while the reply "{}" round trips as "{}", so this result keeps
         // whatever JSON value came back.
         return From(s.V1LicensesLicenseDelete(ctx, "l1", v.token, o.get(v)));
       }},
  };
}

// Linear search over a table built once on first use; the static keeps returned references valid
// for the whole run. An unknown name throws logic_error, which fails the test that asked.
const Endpoint& EndpointNamed(const std::string& name) {
  static const std::vector<Endpoint> all = Endpoints();
  for (const auto& e : all) {
    if (e.name == name) return e;
  }
  throw std::logic_error("no endpoint " + name);
}

// Its token mixes a space, plus, slash and equals sign to show the header value is not altered;
// FailureTest uses only this variant.
const Variant kWithClientId{"token and client id", "tok-123 +/=", true, "42"};

class ClientFixture {
 protected:
  // The configuration is created, pointed at the server and given a User-Agent prefix before the
  // client is built from it. Later tests change cfg->BasePath on this same shared object and
  // expect the next call to use the new value.
  ClientFixture() {
    env.ClearProxies();
    cfg = omx::NewConfiguration();
    cfg->BasePath = server.url();
    // Prepends to the default agent string, which is why the header check expects this prefix
    // followed by the default.
    cfg->UserAgent = "orv/cli/v1.1.0/" + cfg->UserAgent;
    client = omx::NewAPIClient(cfg);
  }
  omx::DefaultApiService& api() { return *client->DefaultApi; }

  // Declared first, so it is constructed before the server and client and destroyed after them.
  testsupport::ScopedEnv env;
  TestServer server;
  std::shared_ptr<omx::Configuration> cfg;
  std::shared_ptr<omx::APIClient> client;
};

class EndpointTest : public ClientFixture, public ::testing::TestWithParam<Endpoint> {};

// Each variant starts from an empty request log, so exactly one recorded request means the call
// sent no retries or extras.
TEST_P(EndpointTest, SendsTheRequestAndDecodesTheResult) {
  const Endpoint& e = GetParam();
  server.On(e.method, e.target, e.reply);
  // The cases cover a client id with options, a null options pointer with an empty token, options
  // without a client id, and an empty client id.
  const std::vector<Variant> variants = {
      kWithClientId,
      {"empty token, no options", "", false, std::nullopt},
      {"options without client id", "Bearer-less token", true, std::nullopt},
      {"empty client id is still sent", "t", true, ""},
  };
  for (const auto& v : variants) {
    SCOPED_TRACE(v.what);
    server.ClearRequests();
    Outcome got = e.call(api(), v);
    ASSERT_FALSE(got.err) << got.err.Message();
    ASSERT_TRUE(got.response);
    EXPECT_EQ(got.response->StatusCode, e.reply.status);
    EXPECT_EQ(got.result, e.result);

    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    const auto& r = reqs[0];
    EXPECT_EQ(r.method, e.method);
    EXPECT_EQ(r.target, e.target);
    EXPECT_EQ(r.version, "HTTP/1.1");
    // The header is present even for the empty token, where its value is "".
    EXPECT_TRUE(r.HasHeader("Authorization"));
    EXPECT_EQ(r.Header("Authorization"), v.token);
    EXPECT_EQ(r.HeaderValues("Accept"), std::vector<std::string>{"application/json"});
    EXPECT_EQ(r.Header("User-Agent"), "orv/cli/v1.1.0/OpenAPI-Generator/0.17.0/cpp");
    // The header goes out only when options are passed and hold a client id; an empty string still
    // counts as set.
    EXPECT_EQ(r.HasHeader("Orv-Client-Id"), v.withOpts && v.clientId.has_value());
    if (v.clientId && v.withOpts) {
      EXPECT_EQ(r.Header("Orv-Client-Id"), *v.clientId);
    }
    // Every received header name that matches one of these five regardless of case must also match
    // it exactly.
    for (const auto& [name, value] : r.headers) {
      for (const char* canonical :
           {"Orv-Client-Id", "Authorization", "Accept", "Content-Type", "User-Agent"}) {
        if (strcasecmp(name.c_str(), canonical) == 0) {
          EXPECT_EQ(name, canonical) << "names go out in canonical form";
        }
      }
    }
    // Only calls with a request body send Content-Type.
    EXPECT_EQ(r.HasHeader("Content-Type"), e.body.has_value());
    if (e.body) {
      EXPECT_EQ(r.Header("Content-Type"), "application/json");
      EXPECT_EQ(r.body, *e.body);
      // Counts the trailing newline too: the environment POST body {"name":"prod"} plus newline
      // gives 16.
      EXPECT_EQ(r.Header("Content-Length"), std::to_string(e.body->size()));
    } else {
      EXPECT_EQ(r.body, "");
    }
  }
}

// Test names come from each row's name field.
INSTANTIATE_TEST_SUITE_P(AllEighteen, EndpointTest, ::testing::ValuesIn(Endpoints()),
                         [](const auto& info) { return info.param.name; });

// The failure table: which answers become which results, responses and errors.
struct FailureCase {
  std::string what;
  // Looked up with EndpointNamed, which also supplies the method, target, zero result and call.
  std::string endpoint;
  Reply reply;
  std::string error;                 // "" no error; "*" the JSON reader's message
  std::optional<std::string> model;  // Message of the Error model, when one is expected
  std::string result;                // "" means the endpoint's zero result
};

class FailureTest : public ClientFixture, public ::testing::TestWithParam<FailureCase> {};

// Every case calls with kWithClientId, so only the reply varies between cases.
TEST_P(FailureTest, Outcome) {
  const FailureCase& c = GetParam();
  const Endpoint& e = EndpointNamed(c.endpoint);
  server.On(e.method, e.target, c.reply);
  Outcome got = e.call(api(), kWithClientId);

  ASSERT_TRUE(got.response) << "an answer always comes back with its response";
  EXPECT_EQ(got.response->StatusCode, c.reply.status);
  EXPECT_EQ(got.response->Body, c.reply.body);
  // An empty expected result stands for the row's zero, e.g. "null" for a listing.
  EXPECT_EQ(got.result, c.result.empty() ? e.zero : c.result);
  if (c.error.empty()) {
    EXPECT_FALSE(got.err) << got.err.Message();
    return;
  }
  // Every expected error must be a GenericOpenAPIError carrying the raw reply body.
  const auto* g = errors::As<omx::GenericOpenAPIError>(got.err);
  ASSERT_NE(g, nullptr) << got.err.Message();
  EXPECT_EQ(g->Body(), c.reply.body);
  // "*" marks a JSON decoding failure whose exact text comes from the reader, so it is only
  // required to be non-empty and to differ from the status line and from "undefined response
  // type".
  if (c.error == "*") {
    EXPECT_FALSE(g->Error().empty());
    EXPECT_NE(g->Error(), got.response->Status);
    EXPECT_NE(g->Error(), "undefined response type");
  } else {
    EXPECT_EQ(g->Error(), c.error);
  }
  // The error's own message must be the same text as the GenericOpenAPIError's Error().
  EXPECT_EQ(got.err.Message(), g->Error());
  // A model is present only for statuses the endpoint lists; an empty body on a listed status
  // still yields a model, with an empty message.
  ASSERT_EQ(g->Model().has_value(), c.model.has_value());
  if (c.model) {
    EXPECT_EQ(g->Model()->Message, *c.model);
  }
}

// A 300 with its standard reason phrase, status and body noted for the checks.
Reply Status300() {
  // Raw sends these bytes verbatim, so the status and body the checks compare against have to be
  // set by hand; Content-Length 2 matches the two-byte body.
  Reply r = testsupport::Raw(
      "HTTP/1.1 300 Multiple Choices\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}");
  r.status = 300;
  r.body = "{}";
  return r;
}

const std::string kNotFound = R"({"message":"environment e1 not found"})";

// The cases show that a status an endpoint lists decodes the Error model (404 on the environment
// get) while the same reply on an unlisted endpoint does not; the error text is the status line; a
// listed status with non-JSON content gives "undefined response type"; 200, 202 and 204 all
// succeed; 300 is a failure; unknown members are ignored; a decoding failure keeps the fields
// already read.
INSTANTIATE_TEST_SUITE_P(
    Table, FailureTest,
    ::testing::Values(
        FailureCase{"listed 404 reads the Error model", "V1EnvironmentsEnvironmentGet", Json(404, kNotFound),
                    "404 Not Found", "environment e1 not found", ""},
        FailureCase{"unlisted 404 keeps status text and body only",
                    "V1EnvironmentsEnvironmentClustersClusterGet", Json(404, kNotFound), "404 Not Found",
                    std::nullopt, ""},
        FailureCase{"502 HTML from a proxy", "V1EnvironmentsEnvironmentGet",
                    Text(502, "text/html", "<html><body>Bad Gateway</body></html>"), "502 Bad Gateway",
                    std::nullopt, ""},
        FailureCase{"listed 401 with plain text", "V1DefaultsGet", Text(401, "text/plain", "unauthorized"),
                    "undefined response type", std::nullopt, ""},
        FailureCase{"listed 403 with empty body gives an empty model", "V1DefaultsGet", Json(403, ""),
                    "403 Forbidden", "", ""},
        FailureCase{"listed 500 with broken JSON", "V1DefaultsGet", Json(500, "{oops"), "*", std::nullopt,
                    ""},
        FailureCase{"init lists 500 only: 401", "V1EnvironmentsInitGet", Json(401, R"({"message":"no"})"),
                    "401 Unauthorized", std::nullopt, ""},
        FailureCase{"init lists 500", "V1EnvironmentsInitGet", Json(500, R"({"message":"boom"})"),
                    "500 Internal Server Error", "boom", ""},
        FailureCase{"409 on a deletion is unlisted", "V1EnvironmentsEnvironmentDelete",
                    Json(409, R"({"message":"in use"})"), "409 Conflict", std::nullopt, ""},
        FailureCase{"409 on a creation is listed", "V1LicensesPost", Json(409, R"({"message":"duplicate"})"),
                    "409 Conflict", "duplicate", ""},
        FailureCase{"300 is a failure", "V1LicensesLicenseGet", Status300(), "300 Multiple Choices",
                    std::nullopt, ""},
        FailureCase{"204 without content type", "V1EnvironmentsEnvironmentDelete", Text(204, "", ""), "",
                    std::nullopt, "null"},
        FailureCase{"202 with an empty object", "V1LicensesLicenseDelete", Json(202, "{}"), "", std::nullopt,
                    "{}"},
        FailureCase{"deletion returns any object", "V1EnvironmentsEnvironmentClustersClusterDelete",
                    Json(200, R"({"a":[1,true,null,"x"],"b":{}})"), "", std::nullopt,
                    R"({"a":[1,true,null,"x"],"b":{}})"},
        FailureCase{"200 with an empty body on a deletion", "V1EnvironmentsEnvironmentDelete", Json(200, ""),
                    "", std::nullopt, "null"},
        FailureCase{"listing of []", "V1EnvironmentsGet", Json(200, "[]"), "", std::nullopt, "[]"},
        FailureCase{"listing with an empty body", "V1EnvironmentsGet", Text(200, "", ""), "", std::nullopt,
                    "null"},
        FailureCase{"listing of null", "V1LicensesGet", Json(200, "null"), "", std::nullopt, "null"},
        FailureCase{
            "creation with extra members", "V1EnvironmentsPost",
            Json(201, R"({"extra":{"x":[1]},"name":"prod","id":"e9"})"), "", std::nullopt,
            R"({"id":"e9","name":"prod","client_id":0,"api_token":"","aws_iam_role_arn":"","created_at":"","updated_at":""})"},
        FailureCase{
            "creation answered with 200 decodes the same", "V1EnvironmentsPost",
            Json(200, R"({"extra":{"x":[1]},"name":"prod","id":"e9"})"), "", std::nullopt,
            R"({"id":"e9","name":"prod","client_id":0,"api_token":"","aws_iam_role_arn":"","created_at":"","updated_at":""})"},
        FailureCase{"success with HTML", "V1EnvironmentsEnvironmentGet",
                    Text(200, "text/html", "<html></html>"), "undefined response type", std::nullopt, ""},
        FailureCase{"success that does not fit keeps what was read", "V1EnvironmentsEnvironmentTokenPut",
                    Json(200, R"({"api_token":7})"), "*", std::nullopt, ""},
        FailureCase{"success that does not fit, partly filled", "V1LicensesLicenseGet",
                    Json(200, R"({"id":"l1","name":3,"created_at":"c"})"), "*", std::nullopt,
                    R"({"id":"l1","name":"","created_at":"c","updated_at":""})"}),
    [](const auto& info) {
      // Replaces every non-alphanumeric character with an underscore, so "listing of []" becomes
      // "listing_of___" and stays a valid test name.
      std::string n;
      for (char ch : info.param.what) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

class ApiTest : public ClientFixture, public ::testing::Test {};

// Arguments go cluster, environment, command; each value is escaped as a query component, so a
// space becomes +, and /, ?, # and % become %2F, %3F, %23 and %25, with non-ASCII bytes
// percent-encoded one byte at a time.
TEST_F(ApiTest, PathValuesAreEscapedAsQueryComponents) {
  server.On("GET", "/v1/environments/e+1%2F%C3%BC/clusters/a%2Fb+c/command/x%3Fy%23z%25", Json(200, "{}"));
  auto r = api().V1EnvironmentsEnvironmentClustersClusterCommandCommandGet(ctx, "a/b c", "e 1/\xc3\xbc",
                                                                           "x?y#z%", "t", nullptr);
  ASSERT_FALSE(r.err) << r.err.Message();
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_EQ(server.Requests()[0].target,
            "/v1/environments/e+1%2F%C3%BC/clusters/a%2Fb+c/command/x%3Fy%23z%25");
}

// Any set value, even an empty string, adds only_show_active to the target; an unset value or a
// null options pointer adds no query at all.
TEST_F(ApiTest, OnlyTheClustersListingCarriesAQuery) {
  server.On("GET", "/v1/environments/e1/clusters", Json(200, "[]"));
  struct Case {
    std::optional<std::string> onlyShowActive;
    bool withOpts;
    std::string target;
  };
  const std::vector<Case> cases = {
      {"true", true, "/v1/environments/e1/clusters?only_show_active=true"},
      {"false", true, "/v1/environments/e1/clusters?only_show_active=false"},
      {"", true, "/v1/environments/e1/clusters?only_show_active="},
      {std::nullopt, true, "/v1/environments/e1/clusters"},
      {std::nullopt, false, "/v1/environments/e1/clusters"},
  };
  for (const auto& c : cases) {
    server.ClearRequests();
    omx::V1EnvironmentsEnvironmentClustersGetOpts opts;
    opts.OnlyShowActive = c.onlyShowActive;
    auto r = api().V1EnvironmentsEnvironmentClustersGet(ctx, "e1", "t", c.withOpts ? &opts : nullptr);
    ASSERT_FALSE(r.err) << r.err.Message();
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, c.target);
  }
}

// The base path and the endpoint path are joined as plain strings, so a trailing slash doubles the
// slash and a path prefix is kept.
TEST_F(ApiTest, BasePathIsUsedExactlyAsConfigured) {
  struct Case {
    std::string suffix;  // appended to the server's URL
    std::string target;
  };
  const std::vector<Case> cases = {
      {"", "/v1/defaults"},
      {"/", "//v1/defaults"},
      {"/gateway/omx", "/gateway/omx/v1/defaults"},
  };
  // The default reply answers every request, whatever its target.
  server.SetDefault(Json(200, "{}"));
  for (const auto& c : cases) {
    server.ClearRequests();
    cfg->BasePath = server.url() + c.suffix;
    auto r = api().V1DefaultsGet(ctx, "t", nullptr);
    ASSERT_FALSE(r.err) << r.err.Message();
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0].target, c.target);
  }
}

// Nine calls mixing a GET, a POST with a body and a PUT without one must all share a single server
// connection.
TEST_F(ApiTest, BackToBackCallsReuseOneConnection) {
  server.SetDefault(Json(200, "{}"));
  for (int i = 0; i < 3; ++i) {
    ASSERT_FALSE(api().V1DefaultsGet(ctx, "t", nullptr).err);
    ASSERT_FALSE(api().V1LicensesPost(ctx, "t", omx::V1LicenseCreate{"n", "c"}, nullptr).err);
    ASSERT_FALSE(api().V1EnvironmentsEnvironmentTokenPut(ctx, "e1", "t", nullptr).err);
  }
  EXPECT_EQ(server.Requests().size(), 9u);
  EXPECT_EQ(server.ConnectionCount(), 1);
}

TEST_F(ApiTest, TransportFailureGivesNoResponse) {
  // Binding to port 0 makes the kernel pick a free loopback port; getsockname reads it back and
  // close frees it, so the call that follows has no listener to reach.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  const std::string port = std::to_string(ntohs(a.sin_port));
  cfg->BasePath = "http://127.0.0.1:" + port;

  auto r = api().V1EnvironmentsEnvironmentClustersClusterDelete(ctx, "c1", "e1", "t", nullptr);
  EXPECT_FALSE(r.response);
  EXPECT_FALSE(r.result);
  // Transport errors are not GenericOpenAPIError; their message is the capitalized method, the
  // quoted URL and the transport's own text.
  EXPECT_EQ(errors::As<omx::GenericOpenAPIError>(r.err), nullptr);
  EXPECT_THAT(r.err.Message(),
              MatchesRegex("Delete \"http://127\\.0\\.0\\.1:" + port +
                           "/v1/environments/e1/clusters/c1\": Failed to connect to 127\\.0\\.0\\.1 "
                           "port " +
                           port + ".*"));
}

TEST_F(ApiTest, CutShortReplyIsAnErrorWithoutResponse) {
  // Content-Length announces 50 bytes but only the two of {} arrive before the reply ends, leaving
  // 48 unread.
  server.On(
      "DELETE", "/v1/environments/e1",
      testsupport::Raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 50\r\n\r\n{}"));
  auto r = api().V1EnvironmentsEnvironmentDelete(ctx, "e1", "t", nullptr);
  EXPECT_FALSE(r.response) << "a 200 whose body was cut short must not look like a completed answer";
  EXPECT_EQ(r.err.Message(), "Delete \"" + server.url() +
                                 "/v1/environments/e1\": transfer closed with 48 bytes remaining to read");
}

TEST_F(ApiTest, RedirectLimitReturnsTheLastRedirectResponse) {
  // Routes /v1/defaults and /v1/defaults/1 to /10, each answering 307 to the next number. After
  // ten redirects the client sits at /10, receives a 307 pointing at /11, stops, and returns that
  // last 307 with an error naming /11.
  for (int i = 0; i <= 10; ++i) {
    server.On("GET", "/v1/defaults" + std::string(i ? "/" + std::to_string(i) : ""),
              testsupport::Redirect(307, "/v1/defaults/" + std::to_string(i + 1)));
  }
  auto r = api().V1DefaultsGet(ctx, "t", nullptr);
  ASSERT_TRUE(r.response);
  EXPECT_EQ(r.response->StatusCode, 307);
  EXPECT_EQ(r.err.Message(), "Get \"" + server.url() + "/v1/defaults/11\": stopped after 10 redirects");
  // No result is decoded from the redirect, so it stays default-constructed.
  EXPECT_EQ(r.result, omx::V1DefaultsResponse{});
}

TEST_F(ApiTest, RequestBuildingFailureSendsNothing) {
  // Building the request fails before any connection is made; the error quotes the joined URL and
  // the server records nothing.
  cfg->BasePath = "::not a url";
  auto r = api().V1LicensesPost(ctx, "t", omx::V1LicenseCreate{"n", "c"}, nullptr);
  EXPECT_FALSE(r.response);
  EXPECT_THAT(r.err.Message(), HasSubstr("parse \"::not a url/v1/licenses\": "));
  EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
