/*
 * Checks the API client's configuration defaults, header selection, query escaping, request
 * building, body serialisation, response decoding and the hand-off to the transport, all without a
 * network. Most tests build a client through ClientWith, which installs a FakeTransport; that fake
 * records each request passed to Do and returns a preset HTTPResult. A request is first made with
 * prepareRequest, and callAPI then passes it to the configured HTTPClient. The configuration is
 * shared by pointer, so fields set on it before NewAPIClient, such as Host and Scheme, shape every
 * request the client builds.
 */
#include "omx-client/client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

// Records what would be sent and answers with a fixed result, without a network.
class FakeTransport : public omx::Transport {
 public:
  // Do copies each request into sent before answering, so a test can check the URL that was really
  // sent. The same answer is returned on every call, and it stays default-constructed unless the
  // test sets it.
  omx::HTTPResult Do(const omx::HTTPRequest& request) override {
    sent.push_back(request);
    return answer;
  }
  std::vector<omx::HTTPRequest> sent;
  omx::HTTPResult answer;
};

// The default user agent gets a tool prefix, which the header test expects in full. The fake is
// installed before NewAPIClient runs, so the client keeps it rather than filling in the platform
// transport.
std::shared_ptr<omx::APIClient> ClientWith(std::shared_ptr<FakeTransport> fake,
                                           void (*tweak)(omx::Configuration&) = nullptr) {
  auto cfg = omx::NewConfiguration();
  cfg->UserAgent = "orv/cli/v1.1.0/" + cfg->UserAgent;
  cfg->HTTPClient = fake;
  // tweak runs last, after the fake is installed, so it can change any field. Being a plain
  // function pointer, it accepts only lambdas without captures.
  if (tweak) tweak(*cfg);
  return omx::NewAPIClient(cfg);
}

// Empty Host and Scheme mean prepareRequest uses the URL it is given unchanged. A null HTTPClient
// is the case NewAPIClient fills in.
TEST(Configuration, Defaults) {
  auto cfg = omx::NewConfiguration();
  EXPECT_EQ(cfg->BasePath, "https://api.dev.ombrix.com");
  EXPECT_EQ(cfg->UserAgent, "OpenAPI-Generator/0.17.0/cpp");
  EXPECT_EQ(cfg->Host, "");
  EXPECT_EQ(cfg->Scheme, "");
  EXPECT_TRUE(cfg->DefaultHeader.empty());
  EXPECT_FALSE(cfg->Debug);
  EXPECT_EQ(cfg->HTTPClient, nullptr);
}

// The client holds the very configuration pointer it was given, not a copy. DefaultApi points at
// the client's own common member, and common keeps a raw pointer back to the client, so both live
// exactly as long as the client does.
TEST(NewAPIClient, SharesTheConfigurationAndPointsTheServiceBack) {
  auto cfg = omx::NewConfiguration();
  auto client = omx::NewAPIClient(cfg);
  EXPECT_EQ(client->GetConfig(), cfg);
  EXPECT_EQ(cfg->HTTPClient, omx::DefaultTransport()) << "the platform's client is installed when absent";
  EXPECT_EQ(client->DefaultApi, &client->common);
  EXPECT_EQ(client->common.client, client.get());

  auto fake = std::make_shared<FakeTransport>();
  auto withOwn = ClientWith(fake);
  EXPECT_EQ(withOwn->cfg->HTTPClient, fake) << "a given client is kept";
}

// contains decides both functions. If any type equals application/json, ignoring case, plain
// "application/json" is returned. Otherwise Accept joins all types with commas and Content-Type
// takes the first. A type with parameters is not an exact match, so it passes through as written.
TEST(SelectHeaders, AcceptAndContentType) {
  struct Case {
    std::vector<std::string> types;
    std::string accept;
    std::string contentType;
  };
  const std::vector<Case> cases = {
      {{}, "", ""},
      {{"application/json"}, "application/json", "application/json"},
      {{"text/plain", "Application/JSON"}, "application/json", "application/json"},
      {{"text/plain", "application/xml"}, "text/plain,application/xml", "text/plain"},
      {{"application/json; charset=utf-8"},
       "application/json; charset=utf-8",
       "application/json; charset=utf-8"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(omx::selectHeaderAccept(c.types), c.accept);
    EXPECT_EQ(omx::selectHeaderContentType(c.types), c.contentType);
  }
  // Matching ignores case but needs the whole string, so a longer name does not match. An empty
  // list holds nothing, not even the empty string.
  EXPECT_TRUE(omx::contains({"A", "application/JSON"}, "APPLICATION/json"));
  EXPECT_FALSE(omx::contains({"application/json2"}, "application/json"));
  EXPECT_FALSE(omx::contains({}, ""));
}

// Letters, digits and -_.~ are kept and a space becomes '+'. Every other byte becomes '%' plus two
// uppercase hex digits, so a multi-byte character is escaped one byte at a time.
TEST(QueryEscape, KeepsUnreservedEscapesTheRest) {
  EXPECT_EQ(omx::QueryEscape("aZ09-_.~"), "aZ09-_.~");
  EXPECT_EQ(omx::QueryEscape("a b/c"), "a+b%2Fc");
  EXPECT_EQ(omx::QueryEscape("+%&=?#*'{}"), "%2B%25%26%3D%3F%23%2A%27%7B%7D");
  EXPECT_EQ(omx::QueryEscape("\xc3\xa9\n"), "%C3%A9%0A");
  EXPECT_EQ(omx::QueryEscape(""), "");
}

// The query already in the URL is decoded and merged with the given params. Names are then sorted
// by byte, so "B" and "_" come before "a". The URL's own values come before added ones. Everything
// is re-encoded by the QueryEscape rules, so "%41+b" becomes "A+b". The path is never touched,
// even with a double slash. Host replaces host and port together, and Scheme replaces only the
// scheme.
TEST(PrepareRequest, BuildsTheUrl) {
  struct Case {
    std::string what;
    std::string url;
    omx::QueryParams query;
    std::string host;
    std::string scheme;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"plain", "https://api.example.com/v1/defaults", {}, "", "", "https://api.example.com/v1/defaults"},
      {"base path with trailing slash",
       "https://api.example.com//v1/defaults",
       {},
       "",
       "",
       "https://api.example.com//v1/defaults"},
      {"gateway sub-path",
       "https://gw.example.com/omx/v1/defaults",
       {},
       "",
       "",
       "https://gw.example.com/omx/v1/defaults"},
      {"plain http", "http://10.0.0.1:8080/v1/defaults", {}, "", "", "http://10.0.0.1:8080/v1/defaults"},
      {"query value",
       "https://h/v1/environments/e1/clusters",
       {{"only_show_active", {"false"}}},
       "",
       "",
       "https://h/v1/environments/e1/clusters?only_show_active=false"},
      {"query merged, sorted and re-encoded",
       "https://h/p?b=2&a=%41+b",
       {{"c", {"x y", "\xc3\xa9/*~"}}, {"B", {"1"}}, {"_", {""}}},
       "",
       "",
       "https://h/p?B=1&_=&a=A+b&b=2&c=x+y&c=%C3%A9%2F%2A~"},
      {"values of one name keep their order",
       "https://h/p?a=2",
       {{"a", {"1"}}},
       "",
       "",
       "https://h/p?a=2&a=1"},
      {"fragment stays last", "https://h/p?b=1#frag", {{"a", {"x"}}}, "", "", "https://h/p?a=x&b=1#frag"},
      {"empty query leaves no question mark", "https://h/p?", {}, "", "", "https://h/p"},
      {"host override",
       "https://api.example.com/v1/defaults",
       {},
       "other.example:8443",
       "",
       "https://other.example:8443/v1/defaults"},
      {"host override drops the port",
       "https://api.example.com:9/v1/defaults",
       {},
       "other.example",
       "",
       "https://other.example/v1/defaults"},
      {"scheme override",
       "https://api.example.com/v1/defaults",
       {},
       "",
       "http",
       "http://api.example.com/v1/defaults"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto fake = std::make_shared<FakeTransport>();
    auto cfg = omx::NewConfiguration();
    cfg->HTTPClient = fake;
    cfg->Host = c.host;
    cfg->Scheme = c.scheme;
    auto client = omx::NewAPIClient(cfg);
    // The arguments are context, URL, method, body pointer (null here), header params and query
    // params. The result is a request pointer paired with an error.
    auto [req, err] = client->prepareRequest(context::Background(), c.url, "GET", nullptr, {}, c.query);
    ASSERT_FALSE(err) << err.Message();
    EXPECT_EQ(req->URL, c.want);
  }
}

// On either failure no request is returned. A URL that does not parse is quoted in the message,
// and a method containing a space is rejected by name.
TEST(PrepareRequest, FailsOnBadUrlOrMethod) {
  auto client = ClientWith(std::make_shared<FakeTransport>());
  auto [req, err] = client->prepareRequest(context::Background(), "::no scheme", "GET", nullptr, {}, {});
  EXPECT_FALSE(req);
  EXPECT_THAT(err.Message(), StartsWith("parse \"::no scheme\": "));

  auto [req2, err2] = client->prepareRequest(context::Background(), "https://h/p", "GE T", nullptr, {}, {});
  EXPECT_FALSE(req2);
  EXPECT_EQ(err2.Message(), "net/http: invalid method \"GE T\"");
}

// Names are canonicalised one dash-separated word at a time, so "orv-client-id" becomes
// "Orv-Client-Id". A name containing a space is kept as given, and so is an empty value. For one
// name, the per-call value comes before the DefaultHeader value. User-Agent comes from the
// configuration.
TEST(PrepareRequest, HeadersAreCanonicalWithUserAgentAndDefaults) {
  auto client = ClientWith(std::make_shared<FakeTransport>(), [](omx::Configuration& cfg) {
    cfg.DefaultHeader = {{"x-extra", "1"}, {"Accept", "text/plain"}};
  });
  omx::HeaderParams headers = {
      {"orv-client-id", "7"}, {"accept", "application/json"}, {"Authorization", ""}, {"x y", "kept as is"}};
  auto [req, err] = client->prepareRequest(context::Background(), "https://h/p", "GET", nullptr, headers, {});
  ASSERT_FALSE(err) << err.Message();
  const omx::HeaderMap want = {
      {"Orv-Client-Id", {"7"}},
      {"Accept", {"application/json", "text/plain"}},
      {"Authorization", {""}},
      {"x y", {"kept as is"}},
      {"User-Agent", {"orv/cli/v1.1.0/OpenAPI-Generator/0.17.0/cpp"}},
      {"X-Extra", {"1"}},
  };
  EXPECT_EQ(req->Header, want);
  EXPECT_FALSE(req->Body);
  EXPECT_EQ(req->Method, "GET");
}

// JSON content types, including a vendor type ending in +json, serialise the body with a trailing
// newline. Any other type, and a missing Content-Type, yields "Invalid body type " plus the type
// and a newline, with no request returned.
TEST(PrepareRequest, SerialisesTheBodyByContentType) {
  auto client = ClientWith(std::make_shared<FakeTransport>());
  const omx::V1ClusterUpdate update{3, false};
  struct Case {
    std::string contentType;
    std::optional<std::string> body;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"application/json", "{\"node_count\":3,\"protected_delete\":false}\n", ""},
      {"application/vnd.omx.v1+json", "{\"node_count\":3,\"protected_delete\":false}\n", ""},
      {"text/plain", std::nullopt, "Invalid body type text/plain\n"},
      {"", std::nullopt, "Invalid body type \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contentType);
    omx::HeaderParams headers;
    if (!c.contentType.empty()) headers["Content-Type"] = c.contentType;
    auto [req, err] =
        client->prepareRequest(context::Background(), "https://h/p", "PATCH", &update, headers, {});
    EXPECT_EQ(err.Message(), c.error);
    if (c.body) {
      ASSERT_TRUE(req);
      EXPECT_EQ(req->Body, c.body);
    } else {
      EXPECT_FALSE(req);
    }
  }
}

// JSON is chosen for the listed json types whatever their case or parameters, but not for
// application/problem+json. XML is chosen for the two xml types. Any other type reports "undefined
// response type" and leaves the target alone. An empty body is never an error and never touches
// the target, whatever the type. Reader errors are passed through unchanged.
TEST(Decode, ChoosesTheReaderByContentType) {
  struct Case {
    std::string contentType;
    std::string body;
    std::string message;  // Message after decoding
    std::string error;    // "" for success, "*" for any reader error
  };
  const std::string json = R"({"message":"m"})";
  const std::vector<Case> cases = {
      {"application/json", json, "m", ""},
      {"application/json; charset=utf-8", json, "m", ""},
      {"text/json", json, "m", ""},
      {"application/vnd.example+json", json, "m", ""},
      {"Application/JSON", json, "m", ""},
      {"text/xml", "<Error><message>m</message></Error>", "m", ""},
      {"application/xml; charset=utf-8", "<Error><message>m</message></Error>", "m", ""},
      {"text/html", json, "keep", "undefined response type"},
      {"", json, "keep", "undefined response type"},
      {"application/problem+json", json, "keep", "undefined response type"},
      {"application/xml", json, "keep", "*"},
      {"application/json", "{", "keep", "*"},
      {"text/html", "", "keep", ""},
      {"application/json", "", "keep", ""},
      {"", "", "keep", ""},
  };
  auto client = ClientWith(std::make_shared<FakeTransport>());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contentType + " / " + c.body);
    // The target starts as "keep", so each case can tell whether decode wrote to it.
    omx::Error target{"keep"};
    errors::Error err = client->decode(target, c.body, c.contentType);
    if (c.error.empty()) {
      EXPECT_FALSE(err) << err.Message();
      EXPECT_EQ(target.Message, c.message);
    } else if (c.error == "*") {
      EXPECT_TRUE(err);
      EXPECT_NE(err.Message(), "undefined response type");
    } else {
      EXPECT_EQ(err.Message(), c.error);
      EXPECT_EQ(target.Message, c.message);
    }
  }
}

// The transport's response and its error come back together, unchanged. A 302 response with a
// redirect-limit error is returned as both, not as one or the other.
TEST(CallAPI, HandsBackWhatTheHttpClientGave) {
  auto fake = std::make_shared<FakeTransport>();
  omx::HTTPResponse last;
  last.StatusCode = 302;
  fake->answer = {last, errors::New("Get \"https://h/r\": stopped after 10 redirects")};
  auto client = ClientWith(fake);
  auto [req, err] = client->prepareRequest(context::Background(), "https://h/p", "GET", nullptr, {}, {});
  ASSERT_FALSE(err);
  omx::HTTPResult got = client->callAPI(*req);
  ASSERT_EQ(fake->sent.size(), 1u);
  EXPECT_EQ(fake->sent[0].URL, "https://h/p");
  ASSERT_TRUE(got.response);
  EXPECT_EQ(got.response->StatusCode, 302);
  EXPECT_EQ(got.err.Message(), "Get \"https://h/r\": stopped after 10 redirects");
}

// The status text serves as both Message and Error(). The raw body and the decoded model are kept
// alongside it and can be reached through errors::As.
TEST(GenericOpenAPIError, CarriesBodyMessageAndModel) {
  errors::Error err =
      omx::NewGenericOpenAPIError("{\"message\":\"gone\"}", "404 Not Found", omx::Error{"gone"});
  EXPECT_EQ(err.Message(), "404 Not Found");
  const auto* g = errors::As<omx::GenericOpenAPIError>(err);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->Error(), "404 Not Found");
  EXPECT_EQ(g->Body(), "{\"message\":\"gone\"}");
  ASSERT_TRUE(g->Model());
  EXPECT_EQ(g->Model()->Message, "gone");
}

}  // namespace
