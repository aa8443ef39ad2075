/*
 * Tests the omx::Client facade against a loopback TestServer; the facade wraps the generated REST
 * client and turns each service call into printable text and an error. Operations() is a table of
 * every facade call with fixed arguments, the exact request it must send, a usual success reply
 * and the texts that reply must give. EveryOperation runs each row to check the request, the
 * client id header and an unreachable service. AnswerCases() reuses rows by name with other
 * replies to pin down how failures and odd bodies come out. The last tests cover the cluster
 * creation switches and the NewConfig, NewClient, SetClientID and extractAPIError helpers.
 */
#include "pkg/omx/client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "omx-client/codec.h"
#include "tests/support/test_server.h"

namespace {

using testsupport::Json;
using testsupport::Reply;
using testsupport::TestServer;
using testsupport::Text;

// The tests talk to a loopback server; a proxy from the caller's environment would
// sit in between.
class NoProxyEnvironment : public ::testing::Environment {
 public:
  // Runs once before any test, so every request goes straight to the loopback server.
  void SetUp() override {
    for (const char* name : {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "NO_PROXY", "no_proxy",
                             "ALL_PROXY", "all_proxy"}) {
      ::unsetenv(name);
    }
  }
};
// Registered during static initialisation; gtest takes ownership of the environment object.
const auto* const kNoProxy = ::testing::AddGlobalTestEnvironment(new NoProxyEnvironment);

const context::Context ctx = context::Background();

const std::string kToken = "tok-1";
const std::string kEnvironment = "env-1";
// Holds a slash and a space, which travel escaped in the path but print as given.
const std::string kCluster = "c1/a b";
// The slash is escaped as %2F and the space as '+', so the id travels as one path segment.
const std::string kClusterInPath = "c1%2Fa+b";
const std::string kLicense = "lic-1";
const std::string kCommand = "cmd-7";

// Every facade here uses kToken with debug off. The default empty id leaves the client id unset,
// as SetClientID does for "".
std::shared_ptr<omx::Client> NewFacade(const std::string& url, const std::string& clientId = "") {
  auto facade = omx::NewClient(omx::NewConfig("orv", "v1.1.0", url), kToken, false);
  facade->SetClientID(clientId);
  return facade;
}

// What a facade call gave back, as the texts a command would print. A record result
// shows as compact JSON, or as "" when absent; the init texts show as two entries.
struct Outcome {
  // One entry per text the call gives, in the shapes the Of overloads below produce.
  std::vector<std::string> texts;
  errors::Error err;
};

// A text result is a (text, error) pair and gives one entry.
Outcome Of(omx::TextResult r) { return {{r.first}, r.second}; }

template <class T>
Outcome Of(omx::RecordResult<T> r) {
  return {{r.first ? omx::MarshalJSON(*r.first) : std::string()}, r.second};
}

// The instructions URL first, then the template.
Outcome Of(omx::InitResult r) { return {{r.InstructionsUrl, r.Template}, r.err}; }

// One facade operation with fixed arguments, the request it must send and the text it
// must give back for the service's usual answer.
struct Operation {
  std::string name;
  std::string method;
  std::string target;       // as it must arrive, query included
  std::string requestBody;  // exact bytes; empty when the request has none
  Reply success;
  std::vector<std::string> printed;
  // Calls the facade method with the row's fixed arguments and converts its result with Of.
  std::function<Outcome(omx::ClientAPI&)> call;
};

// Test names and failure reports show the operation by name.
void PrintTo(const Operation& op, std::ostream* os) { *os << op.name; }

// Drops the query, so the server routes by path alone while the full target is still compared.
std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

// Holds characters that must be escaped and an unknown field, which the printed form drops.
const std::string kEnvironmentJSON =
    R"({"id":"env-1","name":"prod <a&b>","aws_iam_role_arn":"arn:aws:iam::1:role/x",)"
    R"("created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-02T00:00:00Z","unknown":[1,2]})";
const std::string kEnvironmentPrinted = R"({
    "id": "env-1",
    "name": "prod \u003ca\u0026b\u003e",
    "aws_iam_role_arn": "arn:aws:iam::1:role/x",
    "created_at": "2024-01-01T00:00:00Z",
    "updated_at": "2024-01-02T00:00:00Z"
})";

const std::string kLicenseJSON =
    R"({"id":"lic-1","name":"site","created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-02T00:00:00Z"})";
const std::string kLicensePrinted = R"({
    "id": "lic-1",
    "name": "site",
    "created_at": "2024-01-01T00:00:00Z",
    "updated_at": "2024-01-02T00:00:00Z"
})";

// use_aws_spot_instances is false, so it is left out of the printed text.
const std::string kClusterJSON =
    R"({"id":"c1","name":"main","node_count":3,"storage_size":50,"aws_region":"us-east-1",)"
    R"("created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-02T00:00:00Z","enable_backups":true,)"
    R"("aws_vpc_id":"vpc-1","aws_subnet_id":"subnet-1","aws_instance_type":"r5.xlarge",)"
    R"("vertica_version":"12.0.4","use_aws_spot_instances":false,"database_name":"db1",)"
    R"("database_endpoint":"db1.example:5433","enable_eon_mode":true,"available":true,)"
    R"("last_availability_check":"2024-01-02T00:00:00Z","latest_event":{"time":"2024-01-02T00:00:00Z",)"
    R"("cluster":{"state":2},"detail":{"message":"ready","description":"cluster is ready"}},)"
    R"("license_id":"lic-1","protected_delete":false})";
const std::string kClusterPrinted = R"({
    "id": "c1",
    "name": "main",
    "node_count": 3,
    "storage_size": 50,
    "aws_region": "us-east-1",
    "created_at": "2024-01-01T00:00:00Z",
    "updated_at": "2024-01-02T00:00:00Z",
    "enable_backups": true,
    "aws_vpc_id": "vpc-1",
    "aws_subnet_id": "subnet-1",
    "aws_instance_type": "r5.xlarge",
    "vertica_version": "12.0.4",
    "database_name": "db1",
    "database_endpoint": "db1.example:5433",
    "enable_eon_mode": true,
    "available": true,
    "last_availability_check": "2024-01-02T00:00:00Z",
    "latest_event": {
        "time": "2024-01-02T00:00:00Z",
        "cluster": {
            "state": 2
        },
        "detail": {
            "message": "ready",
            "description": "cluster is ready"
        }
    },
    "license_id": "lic-1",
    "protected_delete": false
})";

// The template as InitEnvironment must give it back, decoded from the escaped JSON in its reply.
const std::string kTemplate = "AWSTemplateFormatVersion: '2010-09-09'\nResources: {}\n";

const std::vector<Operation>& Operations() {
  // Built once, and rows are found by name through Op. Request bodies end in a newline and escape
  // <, > and &, as the password and SQL rows show.
  static const std::vector<Operation> ops = {
      {"CreateCluster",
       "POST",
       "/v1/environments/env-1/clusters",
       R"({"name":"main","node_count":3,"storage_size":50,"aws_instance_type":"r5.xlarge",)"
       R"("vertica_version":"12.0.4","use_aws_spot_instances":true,"enable_backups":false,)"
       R"("aws_vpc_id":"vpc-1","aws_subnet_id":"subnet-1","aws_region":"us-east-1","enable_eon_mode":true,)"
       R"("database_name":"db1","database_master_password":"pw\u003c\u0026\u003e","license_id":"lic-1",)"
       R"("source_database_config":"a: 1\nb: 2","additional_configuration":"c: 3"})"
       "\n",
       Json(201, kClusterJSON),
       {kClusterPrinted},
       [](omx::ClientAPI& c) {
         // The three booleans true, false and true land in use_aws_spot_instances, enable_backups
         // and enable_eon_mode. protected_delete false is left out of the body, and the last two
         // texts go in as source_database_config and additional_configuration.
         return Of(c.CreateCluster(ctx, "main", 3, 50, "r5.xlarge", "12.0.4", true, false, "vpc-1",
                                   "subnet-1", "us-east-1", true, kEnvironment, "db1", "pw<&>", kLicense,
                                   false, "a: 1\nb: 2", "c: 3"));
       }},
      {"CreateEnvironment",
       "POST",
       "/v1/environments",
       R"({"name":"dev","aws_iam_role_arn":"arn:aws:iam::1:role/y"})"
       "\n",
       Json(
           201,
           R"({"id":"env-2","name":"dev","client_id":42,"api_token":"t-9","aws_iam_role_arn":"arn:aws:iam::1:role/y",)"
           R"("created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-01T00:00:00Z"})"),
       {R"({
    "id": "env-2",
    "name": "dev",
    "client_id": 42,
    "api_token": "t-9",
    "aws_iam_role_arn": "arn:aws:iam::1:role/y",
    "created_at": "2024-01-01T00:00:00Z",
    "updated_at": "2024-01-01T00:00:00Z"
})"},
       [](omx::ClientAPI& c) { return Of(c.CreateEnvironment(ctx, "dev", "arn:aws:iam::1:role/y")); }},
      {"CreateLicense",
       "POST",
       "/v1/licenses",
       R"({"name":"site","content":"LICENSE\n\u003ckey\u003e"})"
       "\n",
       Json(201, kLicenseJSON),
       {kLicensePrinted},
       [](omx::ClientAPI& c) { return Of(c.CreateLicense(ctx, "site", "LICENSE\n<key>")); }},
      {"Defaults",
       "GET",
       "/v1/defaults",
       "",
       Json(
           200,
           R"({"vertica":{"versions":["12.0.4"],"tool_commands":[{"key":"k1","description":"d1","operation":"op1"}]},)"
           R"("aws":{"instance_types":["r5.xlarge"]}})"),
       {R"({"vertica":{"versions":["12.0.4"],"tool_commands":[{"key":"k1","description":"d1","operation":"op1"}]},)"
        R"("aws":{"instance_types":["r5.xlarge"]}})"},
       [](omx::ClientAPI& c) { return Of(c.Defaults(ctx)); }},
      {"DeleteCluster",
       "DELETE",
       "/v1/environments/env-1/clusters/" + kClusterInPath,
       "",
       Json(200, R"({"deleted":true})"),
       {"cluster with ID c1/a b was successfully deleted"},
       [](omx::ClientAPI& c) { return Of(c.DeleteCluster(ctx, kCluster, kEnvironment)); }},
      {"DeleteEnvironment",
       "DELETE",
       "/v1/environments/env-1",
       "",
       Json(200, "{}"),
       {"environment with ID env-1 was succesfully deleted"},
       [](omx::ClientAPI& c) { return Of(c.DeleteEnvironment(ctx, kEnvironment)); }},
      {"DeleteLicense",
       "DELETE",
       "/v1/licenses/lic-1",
       "",
       Json(200, ""),
       {"license with ID lic-1 was succesfully deleted"},
       [](omx::ClientAPI& c) { return Of(c.DeleteLicense(ctx, kLicense)); }},
      {"DescribeCluster",
       "GET",
       "/v1/environments/env-1/clusters/" + kClusterInPath,
       "",
       Json(200, kClusterJSON),
       {kClusterPrinted},
       [](omx::ClientAPI& c) { return Of(c.DescribeCluster(ctx, kEnvironment, kCluster)); }},
      {"DescribeClustersActive",
       "GET",
       "/v1/environments/env-1/clusters?only_show_active=true",
       "",
       Json(200, "[" + kClusterJSON + "]"),
       {R"([
    {
        "id": "c1",
        "name": "main",
        "node_count": 3,
        "storage_size": 50,
        "aws_region": "us-east-1",
        "created_at": "2024-01-01T00:00:00Z",
        "updated_at": "2024-01-02T00:00:00Z",
        "enable_backups": true,
        "aws_vpc_id": "vpc-1",
        "aws_subnet_id": "subnet-1",
        "aws_instance_type": "r5.xlarge",
        "vertica_version": "12.0.4",
        "database_name": "db1",
        "database_endpoint": "db1.example:5433",
        "enable_eon_mode": true,
        "available": true,
        "last_availability_check": "2024-01-02T00:00:00Z",
        "latest_event": {
            "time": "2024-01-02T00:00:00Z",
            "cluster": {
                "state": 2
            },
            "detail": {
                "message": "ready",
                "description": "cluster is ready"
            }
        },
        "license_id": "lic-1",
        "protected_delete": false
    }
])"},
       [](omx::ClientAPI& c) { return Of(c.DescribeClusters(ctx, kEnvironment, true)); }},
      // The switch off is still sent, as "false".
      {"DescribeClustersAll",
       "GET",
       "/v1/environments/env-1/clusters?only_show_active=false",
       "",
       Json(200, "[]"),
       {"[]"},
       [](omx::ClientAPI& c) { return Of(c.DescribeClusters(ctx, kEnvironment, false)); }},
      {"DescribeEnvironment",
       "GET",
       "/v1/environments/env-1",
       "",
       Json(200, kEnvironmentJSON),
       {kEnvironmentPrinted},
       [](omx::ClientAPI& c) { return Of(c.DescribeEnvironment(ctx, kEnvironment)); }},
      {"DescribeEnvironments",
       "GET",
       "/v1/environments",
       "",
       Json(200, "[" + kEnvironmentJSON + R"(,{"id":"env-3"}])"),
       {R"([
    {
        "id": "env-1",
        "name": "prod \u003ca\u0026b\u003e",
        "aws_iam_role_arn": "arn:aws:iam::1:role/x",
        "created_at": "2024-01-01T00:00:00Z",
        "updated_at": "2024-01-02T00:00:00Z"
    },
    {
        "id": "env-3",
        "name": "",
        "aws_iam_role_arn": "",
        "created_at": "",
        "updated_at": ""
    }
])"},
       [](omx::ClientAPI& c) { return Of(c.DescribeEnvironments(ctx)); }},
      {"DescribeLicense",
       "GET",
       "/v1/licenses/lic-1",
       "",
       Json(200, kLicenseJSON),
       {kLicensePrinted},
       [](omx::ClientAPI& c) { return Of(c.DescribeLicense(ctx, kLicense)); }},
      {"DescribeLicenses",
       "GET",
       "/v1/licenses",
       "",
       Json(200, "[" + kLicenseJSON + "]"),
       {R"([
    {
        "id": "lic-1",
        "name": "site",
        "created_at": "2024-01-01T00:00:00Z",
        "updated_at": "2024-01-02T00:00:00Z"
    }
])"},
       [](omx::ClientAPI& c) { return Of(c.DescribeLicenses(ctx)); }},
      {"InitEnvironment",
       "GET",
       "/v1/environments/init",
       "",
       Json(200, R"({"instructions_url":"https://docs.example/init?a=1&b=2",)"
                 R"("template":"AWSTemplateFormatVersion: '2010-09-09'\nResources: {}\n"})"),
       {"https://docs.example/init?a=1&b=2", kTemplate},
       [](omx::ClientAPI& c) { return Of(c.InitEnvironment(ctx)); }},
      {"ResetEnvironmentToken",
       "PUT",
       "/v1/environments/env-1/token",
       "",
       Json(200, R"({"api_token":"new&token"})"),
       {"{\n    \"api_token\": \"new\\u0026token\"\n}"},
       [](omx::ClientAPI& c) { return Of(c.ResetEnvironmentToken(ctx, kEnvironment)); }},
      {"RunClusterCommand",
       "POST",
       "/v1/environments/env-1/clusters/" + kClusterInPath + "/command",
       R"({"command":"SELECT 1 \u003c 2","action":"sql"})"
       "\n",
       Json(200, R"({"command_id":"cmd-7"})"),
       {R"({"command_id":"cmd-7"})"},
       [](omx::ClientAPI& c) {
         // The SQL text and its action go into the body as command and action.
         return Of(c.RunClusterCommand(ctx, kEnvironment, kCluster, omx::V1RunSql{"SELECT 1 < 2", "sql"}));
       }},
      {"RunClusterCommandStatus",
       "GET",
       "/v1/environments/env-1/clusters/" + kClusterInPath + "/command/cmd-7",
       "",
       Json(200, R"({"status":"done","output":"1 row"})"),
       {R"({"status":"done","output":"1 row"})"},
       [](omx::ClientAPI& c) {
         return Of(c.RunClusterCommandStatus(ctx, kEnvironment, kCluster, kCommand));
       }},
      {"UpdateCluster",
       "PATCH",
       "/v1/environments/env-1/clusters/" + kClusterInPath,
       R"({"node_count":5,"protected_delete":true})"
       "\n",
       Json(200, kClusterJSON),
       {"cluster with ID c1/a b was succesfully updated"},
       [](omx::ClientAPI& c) { return Of(c.UpdateCluster(ctx, kCluster, kEnvironment, 5, true)); }},
  };
  return ops;
}

// Throws on an unknown name, so a mistyped op in AnswerCases fails the test instead of checking
// nothing.
const Operation& Op(const std::string& name) {
  const auto& ops = Operations();
  auto it = std::find_if(ops.begin(), ops.end(), [&](const Operation& op) { return op.name == name; });
  if (it == ops.end()) throw std::invalid_argument("no operation " + name);
  return *it;
}

// The row name becomes the instance's name suffix, such as
// Facade/EveryOperation.SendsTheClientIdExactlyWhenSet/DeleteLicense.
std::string OpName(const ::testing::TestParamInfo<Operation>& info) { return info.param.name; }

class EveryOperation : public ::testing::TestWithParam<Operation> {};

TEST_P(EveryOperation, SendsItsRequestAndGivesBackThePrintableResult) {
  const Operation& op = GetParam();
  TestServer server;
  // Routes this method and path to the row's success reply.
  server.On(op.method, PathOf(op.target), op.success);
  auto facade = NewFacade(server.url());

  // The facade is driven through the ClientAPI interface, as a command would use it.
  Outcome out = op.call(*facade);

  ASSERT_FALSE(out.err) << out.err.Message();
  EXPECT_EQ(out.texts, op.printed);
  auto reqs = server.Requests();
  // Exactly one request per call: no retries and no extra round trips.
  ASSERT_EQ(reqs.size(), 1u);
  const auto& req = reqs[0];
  EXPECT_EQ(req.method, op.method);
  EXPECT_EQ(req.target, op.target);
  EXPECT_EQ(req.body, op.requestBody);
  // The token goes in Authorization as given, with no scheme prefix, and only once.
  EXPECT_EQ(req.HeaderValues("Authorization"), std::vector<std::string>{kToken});
  EXPECT_EQ(req.Header("Accept"), "application/json");
  // Content-Type is sent only when there is a body.
  EXPECT_EQ(req.Header("Content-Type"), op.requestBody.empty() ? "" : "application/json");
  // The agent is the config's prefix placed ahead of the generated client's default agent.
  EXPECT_EQ(req.Header("User-Agent"), "orv/cli/v1.1.0/" + omx::NewConfiguration()->UserAgent);
  // NewFacade was given an empty id, so the client id header must be absent.
  EXPECT_FALSE(req.HasHeader("Orv-Client-Id"));
}

// The client id travels exactly when it is set, on every call.
TEST_P(EveryOperation, SendsTheClientIdExactlyWhenSet) {
  const Operation& op = GetParam();
  struct Variant {
    std::string what;
    std::vector<std::string> ids;  // handed to SetClientID in turn
    std::vector<std::string> sent;
  };
  // An empty id clears one set earlier, and a second id replaces the first; HeaderValues also
  // shows the header is never sent twice.
  const std::vector<Variant> variants = {
      {"never set", {""}, {}},
      {"set", {"client-42"}, {"client-42"}},
      {"set, then cleared by an empty id", {"client-42", ""}, {}},
      {"replaced", {"client-42", "client-43"}, {"client-43"}},
  };
  // One server serves all variants; ClearRequests empties its log so each variant sees only its
  // own request.
  TestServer server;
  server.On(op.method, PathOf(op.target), op.success);
  for (const auto& v : variants) {
    SCOPED_TRACE(v.what);
    server.ClearRequests();
    auto facade = NewFacade(server.url());
    for (const auto& id : v.ids) facade->SetClientID(id);

    Outcome out = op.call(*facade);

    ASSERT_FALSE(out.err) << out.err.Message();
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].HeaderValues("Orv-Client-Id"), v.sent);
  }
}

// Binding to port 0 lets the kernel pick a free loopback port. Closing the socket right away
// leaves nothing listening there, so a connection to it is refused.
int ClosedPort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(s);
  return ntohs(a.sin_port);
}

// Also the operations that judge success by the status code: with no response there
// is no status, and the transport's error comes through unchanged.
TEST_P(EveryOperation, GivesTheTransportErrorWhenTheServiceIsUnreachable) {
  const Operation& op = GetParam();
  // The closed port makes the connection fail before any status exists.
  const std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort());
  auto facade = NewFacade(url);

  Outcome out = op.call(*facade);

  ASSERT_TRUE(out.err);
  // The transport error is not wrapped as a GenericOpenAPIError.
  EXPECT_EQ(errors::As<omx::GenericOpenAPIError>(out.err), nullptr);
  std::string word = op.method.substr(0, 1);
  std::transform(op.method.begin() + 1, op.method.end(), std::back_inserter(word),
                 [](char ch) { return static_cast<char>(std::tolower(static_cast<unsigned char>(ch))); });
  const std::string prefix = word + " \"" + url + op.target + "\": ";
  EXPECT_EQ(out.err.Message().substr(0, prefix.size()), prefix) << out.err.Message();
  // Some cause text must follow the prefix.
  EXPECT_GT(out.err.Message().size(), prefix.size()) << "the cause is missing";
  // No text is given when the call fails.
  for (const auto& text : out.texts) EXPECT_EQ(text, "");
}

// Runs each test above once per row of Operations().
INSTANTIATE_TEST_SUITE_P(Facade, EveryOperation, ::testing::ValuesIn(Operations()), OpName);

// How a failed or unusual answer must come out.
enum class ErrorKind {
  kNone,     // no error
  kMessage,  // a plain error holding the service's message
  kAPI,      // the endpoint's GenericOpenAPIError, unchanged
};

// One reply for a named row, with the texts it must give and the kind and text of its error.
struct AnswerCase {
  std::string what;
  std::string op;
  Reply reply;
  std::vector<std::string> texts;
  ErrorKind kind;
  std::string errText;
};

void PrintTo(const AnswerCase& c, std::ostream* os) { *os << c.op << ": " << c.what; }

// The decoder's own message for this body, so the expected text follows whatever wording the
// decoder uses.
template <class T>
std::string DecoderMessage(const std::string& body) {
  T v{};
  return omx::UnmarshalJSON(body, v).Message();
}

// Test names allow only letters, digits and '_', so every other character becomes '_'; for
// example, "init 201 gives the texts" gives init_201_gives_the_texts.
std::string Name(const std::string& what) {
  std::string out;
  for (char ch : what) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return out;
}

const std::vector<AnswerCase>& AnswerCases() {
  // Whether a failing status gives the service's message or keeps GenericOpenAPIError depends on
  // the call and the code. DescribeEnvironment 404 gives the message, while DescribeCluster 404
  // keeps "404 Not Found".
  static const std::vector<AnswerCase> cases = {
      // Error extraction.
      {"listed code with message gives the message alone",
       "DescribeEnvironment",
       Json(404, R"({"message":"environment env-1 not found"})"),
       {""},
       ErrorKind::kMessage,
       "environment env-1 not found"},
      {"message from an XML body",
       "DescribeEnvironment",
       Text(403, "application/xml", "<Error><message>access denied</message></Error>"),
       {""},
       ErrorKind::kMessage,
       "access denied"},
      {"empty message gives an error with empty text",
       "DescribeEnvironments",
       Json(401, R"({"message":""})"),
       {""},
       ErrorKind::kMessage,
       ""},
      {"listed code with empty body gives an error with empty text",
       "ResetEnvironmentToken",
       Json(500, ""),
       {""},
       ErrorKind::kMessage,
       ""},
      {"record result absent on failure",
       "Defaults",
       Json(403, R"({"message":"token lacks access"})"),
       {""},
       ErrorKind::kMessage,
       "token lacks access"},
      {"command start refused",
       "RunClusterCommand",
       Json(409, R"({"message":"cluster busy"})"),
       {""},
       ErrorKind::kMessage,
       "cluster busy"},
      {"unlisted code keeps the status text",
       "DescribeCluster",
       Json(404, R"({"message":"no such cluster"})"),
       {""},
       ErrorKind::kAPI,
       "404 Not Found"},
      {"proxy error page keeps the status text",
       "DescribeLicenses",
       Text(502, "text/html", "<html>bad gateway</html>"),
       {""},
       ErrorKind::kAPI,
       "502 Bad Gateway"},
      {"listed code with plain text body",
       "CreateLicense",
       Text(401, "text/plain", "unauthorized"),
       {""},
       ErrorKind::kAPI,
       "undefined response type"},
      {"success body that is not JSON",
       "DescribeLicense",
       Json(200, "[1,"),
       {""},
       ErrorKind::kAPI,
       DecoderMessage<omx::V1LicenseResponse>("[1,")},
      {"success body of a wrong type",
       "RunClusterCommandStatus",
       Json(200, R"({"status":5})"),
       {""},
       ErrorKind::kAPI,
       DecoderMessage<omx::V1CheckCommandResponse>(R"({"status":5})")},
      {"success body of unknown content type",
       "CreateEnvironment",
       Text(201, "text/plain", "created"),
       {""},
       ErrorKind::kAPI,
       "undefined response type"},

      // Listings.
      {"empty listing prints as an empty array",
       "DescribeEnvironments",
       Json(200, "[]"),
       {"[]"},
       ErrorKind::kNone,
       ""},
      {"empty body prints as null", "DescribeEnvironments", Json(200, ""), {"null"}, ErrorKind::kNone, ""},
      {"null body prints as null", "DescribeLicenses", Json(200, "null"), {"null"}, ErrorKind::kNone, ""},

      // Operations that succeed on status 200 alone.
      {"cluster deletion 200 with HTML body",
       "DeleteCluster",
       Text(200, "text/html", "<p>ok</p>"),
       {"cluster with ID c1/a b was successfully deleted"},
       ErrorKind::kNone,
       ""},
      {"environment deletion 200 with broken JSON",
       "DeleteEnvironment",
       Json(200, "{broken"),
       {"environment with ID env-1 was succesfully deleted"},
       ErrorKind::kNone,
       ""},
      {"license deletion 200 with an array",
       "DeleteLicense",
       Json(200, "[1,2]"),
       {"license with ID lic-1 was succesfully deleted"},
       ErrorKind::kNone,
       ""},
      {"update 200 with a wrongly typed body",
       "UpdateCluster",
       Json(200, R"({"node_count":"five"})"),
       {"cluster with ID c1/a b was succesfully updated"},
       ErrorKind::kNone,
       ""},
      {"environment deletion 202 gives empty text",
       "DeleteEnvironment",
       Json(202, "{}"),
       {""},
       ErrorKind::kNone,
       ""},
      {"cluster deletion 204 gives empty text", "DeleteCluster", Json(204, ""), {""}, ErrorKind::kNone, ""},
      {"license deletion 201 gives empty text",
       "DeleteLicense",
       Json(201, R"({"id":"lic-1"})"),
       {""},
       ErrorKind::kNone,
       ""},
      {"update 202 gives empty text", "UpdateCluster", Json(202, "{}"), {""}, ErrorKind::kNone, ""},
      {"deletion 202 with broken body gives the decoder's message",
       "DeleteCluster",
       Json(202, "{broken"),
       {""},
       ErrorKind::kAPI,
       DecoderMessage<omx::FreeFormObject>("{broken")},
      {"environment deletion 409 keeps the status text",
       "DeleteEnvironment",
       Json(409, R"({"message":"environment has clusters"})"),
       {""},
       ErrorKind::kAPI,
       "409 Conflict"},
      {"cluster deletion 409 keeps the status text",
       "DeleteCluster",
       Json(409, R"({"message":"cluster is protected"})"),
       {""},
       ErrorKind::kAPI,
       "409 Conflict"},
      {"license deletion 404 gives the message",
       "DeleteLicense",
       Json(404, R"({"message":"license lic-1 not found"})"),
       {""},
       ErrorKind::kMessage,
       "license lic-1 not found"},
      {"update 400 gives the message",
       "UpdateCluster",
       Json(400, R"({"message":"node count too large"})"),
       {""},
       ErrorKind::kMessage,
       "node count too large"},

      // Environment initialisation: every success status whose body reads gives the
      // texts, and a body that does not read is an error.
      {"init 201 gives the texts",
       "InitEnvironment",
       Json(201, R"({"instructions_url":"https://docs.example/i","template":"T: 1"})"),
       {"https://docs.example/i", "T: 1"},
       ErrorKind::kNone,
       ""},
      {"init 202 with empty object gives empty texts",
       "InitEnvironment",
       Json(202, "{}"),
       {"", ""},
       ErrorKind::kNone,
       ""},
      {"init 200 with broken JSON is an error",
       "InitEnvironment",
       Json(200, R"({"template":)"),
       {"", ""},
       ErrorKind::kAPI,
       DecoderMessage<omx::V1InitResponse>(R"({"template":)")},
      {"init 200 with plain text is an error",
       "InitEnvironment",
       Text(200, "text/plain", "T: 1"),
       {"", ""},
       ErrorKind::kAPI,
       "undefined response type"},
      {"init 500 gives the message",
       "InitEnvironment",
       Json(500, R"({"message":"template store unavailable"})"),
       {"", ""},
       ErrorKind::kMessage,
       "template store unavailable"},
      {"init 404 keeps the status text",
       "InitEnvironment",
       Json(404, R"({"message":"gone"})"),
       {"", ""},
       ErrorKind::kAPI,
       "404 Not Found"},
  };
  return cases;
}

class Answers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(Answers, ComeOutAsTextAndErrorForTheUser) {
  const AnswerCase& c = GetParam();
  const Operation& op = Op(c.op);
  TestServer server;
  // The row supplies the call and route; the case supplies the reply.
  server.On(op.method, PathOf(op.target), c.reply);
  auto facade = NewFacade(server.url());

  Outcome out = op.call(*facade);

  EXPECT_EQ(out.texts, c.texts);
  // Null unless the error chain holds a GenericOpenAPIError.
  const auto* apiErr = errors::As<omx::GenericOpenAPIError>(out.err);
  switch (c.kind) {
    case ErrorKind::kNone:
      EXPECT_FALSE(out.err) << out.err.Message();
      break;
    case ErrorKind::kMessage:
      // A message error carries only the service's message text, which may be empty.
      ASSERT_TRUE(out.err);
      EXPECT_EQ(apiErr, nullptr) << "the status line and body must be dropped";
      EXPECT_EQ(out.err.Message(), c.errText);
      break;
    case ErrorKind::kAPI:
      ASSERT_NE(apiErr, nullptr) << out.err.Message();
      EXPECT_EQ(out.err.Message(), c.errText);
      // The API error keeps the raw body and no decoded model.
      EXPECT_EQ(apiErr->Body(), c.reply.body);
      EXPECT_FALSE(apiErr->Model());
      break;
  }
}

// Instance names come from each case's what, made valid by Name.
INSTANTIATE_TEST_SUITE_P(Facade, Answers, ::testing::ValuesIn(AnswerCases()),
                         [](const auto& info) { return Name(info.param.what); });

// The four switches of a cluster creation each land in their own field.
TEST(CreateCluster, EachSwitchReachesItsOwnField) {
  struct Case {
    std::string what;
    bool spot, backups, eon, protectedDelete;
  };
  // One switch on at a time, so two fields swapped in the body would show up as a mismatch.
  const std::vector<Case> cases = {
      {"spot instances", true, false, false, false},
      {"backups", false, true, false, false},
      {"eon mode", false, false, true, false},
      {"protected delete", false, false, false, true},
  };
  // One server for all cases; each case clears the log and sends one creation request.
  TestServer server;
  server.On("POST", "/v1/environments/env-1/clusters", Json(201, kClusterJSON));
  auto facade = NewFacade(server.url());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    server.ClearRequests();

    auto [text, err] = facade->CreateCluster(ctx, "n", 1, 2, "t", "v", c.spot, c.backups, "vpc", "sub", "r",
                                             c.eon, kEnvironment, "db", "pw", "", c.protectedDelete, "", "");

    ASSERT_FALSE(err) << err.Message();
    auto reqs = server.Requests();
    ASSERT_EQ(reqs.size(), 1u);
    omx::V1ClusterCreate sent;
    // Decodes the sent body back into the request type, so the fields are compared by name rather
    // than by text.
    ASSERT_FALSE(omx::UnmarshalJSON(reqs[0].body, sent));
    EXPECT_EQ(sent.UseAwsSpotInstances, c.spot);
    EXPECT_EQ(sent.EnableBackups, c.backups);
    EXPECT_EQ(sent.EnableEonMode, c.eon);
    EXPECT_EQ(sent.ProtectedDelete, c.protectedDelete);
  }
}

// NewConfig starts from the generated defaults and changes only BasePath and UserAgent; HTTPClient
// stays null until NewClient.
TEST(NewConfig, ReplacesBasePathAndWrapsTheDefaultUserAgent) {
  auto defaults = omx::NewConfiguration();

  auto cfg = omx::NewConfig("orv", "v1.1.0", "https://api.example.test:8443/base");

  // The name, "cli" and the version are joined by slashes ahead of the default agent.
  EXPECT_EQ(cfg->UserAgent, "orv/cli/v1.1.0/" + defaults->UserAgent);
  EXPECT_EQ(cfg->BasePath, "https://api.example.test:8443/base");
  EXPECT_EQ(cfg->Host, defaults->Host);
  EXPECT_EQ(cfg->Scheme, defaults->Scheme);
  EXPECT_EQ(cfg->DefaultHeader, defaults->DefaultHeader);
  EXPECT_EQ(cfg->Debug, defaults->Debug);
  EXPECT_EQ(cfg->HTTPClient, nullptr);
}

TEST(NewClient, BuildsTheRestClientOverTheConfigurationWithNoClientId) {
  auto cfg = omx::NewConfig("orv", "v1.1.0", "http://127.0.0.1:1");

  // NewClient installs an HTTP client into the very config it is given and points DefaultApi at
  // the client's own common service. It also stores the token and debug flag, with no client id.
  auto facade = omx::NewClient(cfg, "secret", true);

  ASSERT_NE(facade->Client, nullptr);
  // The client holds the same config object, not a copy.
  EXPECT_EQ(facade->Client->GetConfig(), cfg);
  EXPECT_NE(cfg->HTTPClient, nullptr) << "the platform's HTTP client is installed";
  EXPECT_EQ(facade->Client->DefaultApi, &facade->Client->common);
  EXPECT_EQ(facade->token, "secret");
  EXPECT_TRUE(facade->debug);
  EXPECT_FALSE(facade->clientID.has_value());
}

TEST(SetClientID, EmptyIdLeavesItUnset) {
  struct Case {
    std::vector<std::string> ids;
    std::optional<std::string> want;
  };
  // Only the empty string unsets the id; a blank " " is kept, and the last id set wins.
  const std::vector<Case> cases = {
      {{""}, std::nullopt},    {{"c-1"}, "c-1"}, {{"c-1", ""}, std::nullopt},
      {{"c-1", "c-2"}, "c-2"}, {{" "}, " "},
  };
  for (const auto& c : cases) {
    // A fresh facade per case, so no id carries over from an earlier case.
    auto facade = omx::NewClient(omx::NewConfiguration(), "", false);
    for (const auto& id : c.ids) facade->SetClientID(id);
    EXPECT_EQ(facade->clientID, c.want) << ::testing::PrintToString(c.ids);
  }
}

TEST(ExtractAPIError, KeepsEverythingButAServiceMessage) {
  auto facade = omx::NewClient(omx::NewConfiguration(), "", false);
  const errors::Error plain = errors::New("Get \"http://x\": connection refused");
  const errors::Error noModel = omx::NewGenericOpenAPIError("body", "418 I'm a teapot");

  // An empty error stays empty. An error that is not a GenericOpenAPIError, or one without a
  // decoded model, comes back as the same error.
  EXPECT_FALSE(facade->extractAPIError(errors::Error()));
  EXPECT_TRUE(errors::Is(facade->extractAPIError(plain), plain));
  EXPECT_TRUE(errors::Is(facade->extractAPIError(noModel), noModel));

  errors::Error withModel =
      omx::NewGenericOpenAPIError("{\"message\":\"m\"}", "400 Bad Request", omx::Error{"m"});
  // With a model, the result is a new plain error holding only the model's message, with the
  // status line and body dropped.
  errors::Error extracted = facade->extractAPIError(withModel);
  ASSERT_TRUE(extracted);
  EXPECT_EQ(extracted.Message(), "m");
  EXPECT_EQ(errors::As<omx::GenericOpenAPIError>(extracted), nullptr);
}

}  // namespace
