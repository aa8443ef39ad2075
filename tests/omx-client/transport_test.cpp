/*
 * Tests the default HTTP transport end to end against a local TestServer. It covers status lines
 * and headers as they arrive on the wire, exactly which headers and bodies are sent, connection
 * reuse, error messages, deadlines, redirects, proxies from the environment and TLS trust stores.
 * Each TransportTest clears the proxy variables in SetUp through its ScopedEnv member, so the
 * machine's own proxy settings cannot reroute loopback traffic. Errors are checked by their full
 * message: the method with only its first letter upper-case, the quoted URL, then the cause.
 */
#include "omx-client/transport.h"

#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/omx-client/scoped_env.h"
#include "tests/support/test_server.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using testsupport::Json;
using testsupport::Raw;
using testsupport::Redirect;
using testsupport::Reply;
using testsupport::TestServer;

// A loopback port on which nothing listens.
int ClosedPort() {
  // Binding to port 0 lets the kernel choose a free loopback port, and getsockname reads back
  // which one it chose. Closing the socket then leaves that port with no listener, so a connect
  // made right after is refused.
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

// Escapes a text for use inside a regular expression.
std::string Re(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (std::string_view(".[]{}()\\*+?^$|/").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Returns a request with only a method and URL, so the header tests see exactly the headers they
// add themselves.
omx::HTTPRequest Request(std::string method, std::string url) {
  omx::HTTPRequest r;
  r.Method = std::move(method);
  r.URL = std::move(url);
  return r;
}

class TransportTest : public ::testing::Test {
 protected:
  // Unsets every proxy variable in both letter cases before each test. env's destructor restores
  // the originals when the fixture is torn down.
  void SetUp() override { env.ClearProxies(); }

  omx::HTTPResult Do(const omx::HTTPRequest& r) { return omx::DefaultTransport()->Do(r); }

  testsupport::ScopedEnv env;
  TestServer server;
};

TEST_F(TransportTest, ReadsStatusHeadersAndBody) {
  Reply reply = Json(200, R"({"a":1})");
  // Two entries with the same name check that the response keeps repeated values under one key, in
  // the order they arrived.
  reply.headers = {{"X-Multi", "a"}, {"X-Multi", "b"}};
  server.On("GET", "/v1/defaults", reply);

  auto [resp, err] = Do(Request("GET", server.url() + "/v1/defaults"));
  ASSERT_FALSE(err) << err.Message();
  ASSERT_TRUE(resp);
  EXPECT_EQ(resp->StatusCode, 200);
  EXPECT_EQ(resp->Status, "200 OK");
  EXPECT_EQ(resp->Proto, "HTTP/1.1");
  // HeaderGet is given a lower-case name and still finds the server's header, so this lookup does
  // not depend on letter case.
  EXPECT_EQ(omx::HeaderGet(resp->Header, "content-type"), "application/json");
  EXPECT_THAT(resp->Header.at("X-Multi"), ElementsAre("a", "b"));
  EXPECT_EQ(resp->Body, R"({"a":1})");
}

// The raw replies fix these rules. An empty or missing reason phrase gets the standard text where
// one exists (200 OK, 201 Created); 599 has none, so the status is just the number. A custom
// phrase such as "Nope" is kept. Header names are stored in canonical form, and names differing
// only in case merge in arrival order. A folded continuation line joins its value with one space.
// An interim 100 Continue is skipped in favour of the final reply.
TEST_F(TransportTest, StatusTextAndHeaderNamesFromTheWire) {
  struct Case {
    std::string raw;
    std::string status;
    std::string header;  // canonical name to look up
    std::vector<std::string> values;
  };
  const std::vector<Case> cases = {
      {"HTTP/1.1 200 \r\ncontent-type: text/plain\r\nContent-Length: 0\r\n\r\n",
       "200 OK",
       "Content-Type",
       {"text/plain"}},
      {"HTTP/1.1 201\r\nContent-Length: 0\r\n\r\n", "201 Created", "Content-Length", {"0"}},
      {"HTTP/1.1 404 Nope\r\nContent-Length: 0\r\n\r\n", "404 Nope", "Content-Length", {"0"}},
      {"HTTP/1.1 599\r\nContent-Length: 0\r\n\r\n", "599", "Content-Length", {"0"}},
      {"HTTP/1.1 200 OK\r\nx-folded: a\r\n  b\r\nX-MULTI: 1\r\nx-multi: 2\r\nContent-Length: 0\r\n\r\n",
       "200 OK",
       "X-Multi",
       {"1", "2"}},
      {"HTTP/1.1 200 OK\r\nx-folded: a\r\n  b\r\nContent-Length: 0\r\n\r\n", "200 OK", "X-Folded", {"a b"}},
      {"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 202 Accepted\r\nX-Final: yes\r\nContent-Length: 0\r\n\r\n",
       "202 Accepted",
       "X-Final",
       {"yes"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.raw);
    server.On("GET", "/raw", Raw(c.raw));
    auto [resp, err] = Do(Request("GET", server.url() + "/raw"));
    ASSERT_FALSE(err) << err.Message();
    ASSERT_TRUE(resp);
    EXPECT_EQ(resp->Status, c.status);
    ASSERT_TRUE(resp->Header.contains(c.header));
    EXPECT_EQ(resp->Header.at(c.header), c.values);
  }
}

// The transport adds no headers of its own. Content-Length is sent with any body, and as 0 for
// body-less PUT and POST, but not for body-less GET and DELETE. A header with an empty value is
// still sent.
TEST_F(TransportTest, SendsOnlyTheGivenHeadersAndBodiesWithTheirLength) {
  struct Case {
    std::string method;
    std::optional<std::string> body;
    std::optional<std::string> contentLength;  // absent: no Content-Length header
  };
  const std::string big(3000, 'x');  // large enough that a client might ask for 100-continue
  const std::vector<Case> cases = {
      {"GET", std::nullopt, std::nullopt},
      {"DELETE", std::nullopt, std::nullopt},
      {"POST", big, "3000"},
      {"PATCH", R"({"node_count":3})", "16"},
      {"PUT", std::nullopt, "0"},
      {"POST", std::nullopt, "0"},
      {"DELETE", std::string("{}"), "2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + (c.body ? std::to_string(c.body->size()) : "no body"));
    server.ClearRequests();
    server.On(c.method, "/v1/x", Json(200, "{}"));
    omx::HTTPRequest r = Request(c.method, server.url() + "/v1/x");
    r.Body = c.body;
    omx::HeaderAdd(r.Header, "Authorization", "");
    omx::HeaderAdd(r.Header, "Orv-Client-Id", "42");
    auto [resp, err] = Do(r);
    ASSERT_FALSE(err) << err.Message();
    ASSERT_EQ(server.Requests().size(), 1u);
    // Holding the result in a local keeps the vector alive, so the reference got stays valid for
    // the checks below.
    const auto reqs = server.Requests();
    const auto& got = reqs[0];
    EXPECT_EQ(got.method, c.method);
    EXPECT_EQ(got.body, c.body.value_or(""));
    EXPECT_EQ(got.HasHeader("Content-Length"), c.contentLength.has_value());
    if (c.contentLength) {
      EXPECT_EQ(got.Header("Content-Length"), *c.contentLength);
    }
    EXPECT_TRUE(got.HasHeader("Authorization"));
    EXPECT_EQ(got.Header("Authorization"), "");
    EXPECT_EQ(got.Header("Orv-Client-Id"), "42");
    for (const char* absent : {"Accept", "Content-Type", "Expect", "Transfer-Encoding", "User-Agent"}) {
      EXPECT_FALSE(got.HasHeader(absent)) << absent;
    }
  }
}

// A CR LF inside a header value fails the call before anything is written, so the server records
// no request. The error names the offending header.
TEST_F(TransportTest, RefusesHeaderValuesThatWouldEndTheLine) {
  omx::HTTPRequest r = Request("GET", server.url() + "/v1/defaults");
  omx::HeaderAdd(r.Header, "Authorization", "token\r\nX-Injected: 1");
  auto [resp, err] = Do(r);
  EXPECT_FALSE(resp);
  EXPECT_EQ(err.Message(),
            "Get \"" + server.url() + "/v1/defaults\": invalid header field value for \"Authorization\"");
  EXPECT_TRUE(server.Requests().empty());
}

// Four calls alternating GET and a POST with a body must all reuse the first connection. The
// server numbers connections from 1.
TEST_F(TransportTest, BackToBackCallsShareOneConnection) {
  server.On("GET", "/v1/defaults", Json(200, "{}"));
  server.On("POST", "/v1/licenses", Json(201, "{}"));
  for (int i = 0; i < 4; ++i) {
    omx::HTTPRequest r =
        Request(i % 2 ? "POST" : "GET", server.url() + (i % 2 ? "/v1/licenses" : "/v1/defaults"));
    if (i % 2) r.Body = "{}\n";
    auto [resp, err] = Do(r);
    ASSERT_FALSE(err) << err.Message();
  }
  EXPECT_EQ(server.ConnectionCount(), 1);
  for (const auto& r : server.Requests()) EXPECT_EQ(r.connection, 1);
}

TEST_F(TransportTest, ConnectionRefusedNamesMethodUrlAndCause) {
  const int port = ClosedPort();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/v1/defaults";
  // The method word in the error is capitalised only on its first letter: Get, Delete, Patch. The
  // connect failure text is matched by its prefix, and .* accepts whatever follows the port.
  for (auto [method, word] : {std::pair{"GET", "Get"}, {"DELETE", "Delete"}, {"PATCH", "Patch"}}) {
    auto [resp, err] = Do(Request(method, url));
    EXPECT_FALSE(resp);
    EXPECT_THAT(err.Message(),
                MatchesRegex(std::string(word) + " \"" + Re(url) +
                             "\": Failed to connect to 127\\.0\\.0\\.1 port " + std::to_string(port) + ".*"));
  }
}

TEST_F(TransportTest, UnresolvableHost) {
  // Names under .invalid are reserved never to resolve, so the resolver error text is fixed.
  auto [resp, err] = Do(Request("GET", "https://orv-test.invalid/v1/defaults"));
  EXPECT_FALSE(resp);
  EXPECT_EQ(err.Message(),
            "Get \"https://orv-test.invalid/v1/defaults\": Could not resolve host: orv-test.invalid");
}

TEST_F(TransportTest, PassedDeadlineStopsTheCallBeforeSending) {
  omx::HTTPRequest r = Request("GET", server.url() + "/v1/defaults");
  // A deadline already one second in the past fails the call with the context message, and the
  // server never sees a request.
  r.Context.deadline = std::chrono::steady_clock::now() - std::chrono::seconds(1);
  auto [resp, err] = Do(r);
  EXPECT_FALSE(resp);
  EXPECT_EQ(err.Message(), "Get \"" + server.url() + "/v1/defaults\": context deadline exceeded");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(TransportTest, BodyShorterThanAnnouncedIsAnError) {
  // 100 bytes are announced but the 6 bytes of {"id": are sent, so 100 - 6 = 94 bytes are reported
  // missing. The partial body must not be returned as a response.
  server.On("DELETE", "/v1/licenses/l1",
            Raw("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"id\":"));
  const std::string url = server.url() + "/v1/licenses/l1";
  auto [resp, err] = Do(Request("DELETE", url));
  EXPECT_FALSE(resp) << "a cut-short reply must not come back as a response";
  EXPECT_EQ(err.Message(), "Delete \"" + url + "\": transfer closed with 94 bytes remaining to read");
}

// Ten hops, /r/0 to /r/10, are allowed. Odd steps redirect with an absolute URL and even steps
// with a bare path. The server therefore sees 11 requests: the first plus ten followed redirects.
TEST_F(TransportTest, FollowsTenRedirects) {
  for (int i = 0; i < 10; ++i) {
    // Relative and absolute locations alike.
    std::string next = "/r/" + std::to_string(i + 1);
    server.On("GET", "/r/" + std::to_string(i), Redirect(302, i % 2 ? server.url() + next : next));
  }
  server.On("GET", "/r/10", Json(200, R"({"done":true})"));
  auto [resp, err] = Do(Request("GET", server.url() + "/r/0"));
  ASSERT_FALSE(err) << err.Message();
  ASSERT_TRUE(resp);
  EXPECT_EQ(resp->StatusCode, 200);
  EXPECT_EQ(resp->Body, R"({"done":true})");
  EXPECT_EQ(server.Requests().size(), 11u);
}

// With eleven redirects in a row, the client follows ten, receives the 302 from /r/10 and stops.
// The error names the unfollowed target /r/11, the last redirect response is still returned with
// its Location, and /r/11 is never requested.
TEST_F(TransportTest, StopsAtTheEleventhRedirectWithTheLastRedirectResponse) {
  for (int i = 0; i <= 10; ++i) {
    server.On("GET", "/r/" + std::to_string(i), Redirect(302, "/r/" + std::to_string(i + 1)));
  }
  server.On("GET", "/r/11", Json(200, "{}"));
  auto [resp, err] = Do(Request("GET", server.url() + "/r/0"));
  EXPECT_EQ(err.Message(), "Get \"" + server.url() + "/r/11\": stopped after 10 redirects");
  ASSERT_TRUE(resp);
  EXPECT_EQ(resp->StatusCode, 302);
  EXPECT_EQ(resp->Status, "302 Found");
  EXPECT_EQ(omx::HeaderGet(resp->Header, "Location"), "/r/11");
  EXPECT_EQ(server.Requests().size(), 11u);
  EXPECT_EQ(server.Requests().back().target, "/r/10");
}

// 301, 302 and 303 turn the request into a GET with no body and no Content-Type. 307 and 308 keep
// the method and the body. Authorization is dropped whenever the target host name differs. Accept
// is carried over in every case.
TEST_F(TransportTest, RedirectsKeepOrChangeMethodAndCredentials) {
  struct Case {
    int status;
    std::string method;
    bool otherHost;  // redirect to "localhost" instead of "127.0.0.1"
    std::string wantMethod;
    bool wantBody;
    bool wantAuthorization;
  };
  const std::vector<Case> cases = {
      {302, "GET", false, "GET", false, true},    {302, "GET", true, "GET", false, false},
      {301, "DELETE", false, "GET", false, true}, {303, "POST", false, "GET", false, true},
      {307, "POST", false, "POST", true, true},   {308, "PUT", true, "PUT", true, false},
      {307, "PATCH", true, "PATCH", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.method + (c.otherHost ? " to another host" : ""));
    server.ClearRequests();
    // localhost reaches the same server and port, but a different host name is enough to count as
    // another host for dropping credentials.
    std::string host = c.otherHost ? "localhost" : "127.0.0.1";
    server.On(c.method, "/from",
              Redirect(c.status, "http://" + host + ":" + std::to_string(server.port()) + "/to"));
    server.On(c.wantMethod, "/to", Json(200, "{}"));
    omx::HTTPRequest r = Request(c.method, server.url() + "/from");
    omx::HeaderAdd(r.Header, "Authorization", "secret-token");
    omx::HeaderAdd(r.Header, "Accept", "application/json");
    if (c.method != "GET") {
      r.Body = "{\"a\":1}\n";
      omx::HeaderAdd(r.Header, "Content-Type", "application/json");
    }
    auto [resp, err] = Do(r);
    ASSERT_FALSE(err) << err.Message();
    ASSERT_EQ(server.Requests().size(), 2u);
    const auto reqs = server.Requests();
    const auto& second = reqs[1];
    EXPECT_EQ(second.method, c.wantMethod);
    EXPECT_EQ(second.path, "/to");
    EXPECT_EQ(second.body, c.wantBody ? *r.Body : "");
    EXPECT_EQ(second.HasHeader("Content-Type"), c.wantBody);
    EXPECT_EQ(second.HasHeader("Authorization"), c.wantAuthorization);
    if (c.wantAuthorization) {
      EXPECT_EQ(second.Header("Authorization"), "secret-token");
    }
    EXPECT_EQ(second.Header("Accept"), "application/json");
  }
}

// For each scheme, the upper-case variable wins. The lower-case one is used when the upper-case
// one is unset or empty. A proxy set only for the other scheme is ignored, and values are returned
// as given, even without a scheme. NO_PROXY follows the same upper-then-lower order whether or not
// a proxy is set.
TEST(ProxyFromEnvironment, UpperCaseFirstThenLowerCase) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string scheme;
    std::string proxy;
    std::string noProxy;
  };
  const std::vector<Case> cases = {
      {{}, "https", "", ""},
      {{{"HTTPS_PROXY", "http://up:1"}, {"https_proxy", "http://low:2"}}, "https", "http://up:1", ""},
      {{{"https_proxy", "http://low:2"}}, "https", "http://low:2", ""},
      {{{"HTTPS_PROXY", ""}, {"https_proxy", "http://low:2"}}, "https", "http://low:2", ""},
      {{{"HTTP_PROXY", "http://up:1"}, {"http_proxy", "http://low:2"}}, "http", "http://up:1", ""},
      {{{"http_proxy", "low:2"}}, "http", "low:2", ""},
      {{{"HTTP_PROXY", "http://up:1"}}, "https", "", ""},
      {{{"HTTPS_PROXY", "http://up:1"}}, "http", "", ""},
      {{{"HTTPS_PROXY", "http://p:1"}, {"NO_PROXY", "a.example,.b"}, {"no_proxy", "c"}},
       "https",
       "http://p:1",
       "a.example,.b"},
      {{{"no_proxy", "c"}}, "http", "", "c"},
  };
  for (const auto& c : cases) {
    // Passing a lookup function lets each case feed ProxyFromEnvironment its own map instead of
    // the process environment.
    auto lookup = [&](const char* name) -> std::optional<std::string> {
      auto it = c.env.find(name);
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    omx::ProxySetting got = omx::ProxyFromEnvironment(c.scheme, lookup);
    EXPECT_EQ(got.Proxy, c.proxy) << c.scheme;
    EXPECT_EQ(got.NoProxy, c.noProxy) << c.scheme;
  }
}

TEST_F(TransportTest, ProxiesComeFromTheEnvironment) {
  TestServer proxy;  // answers absolute-form requests as a plain HTTP proxy would
  proxy.On("GET", "http://orv-proxy-test.invalid/v1/defaults", Json(200, R"({"via":"proxy"})"));
  server.On("GET", "/v1/defaults", Json(200, R"({"via":"direct"})"));
  struct Case {
    std::map<std::string, std::string> env;
    bool toOrigin;  // request the origin server (else a name only the proxy can serve)
    std::string wantBody;
  };
  const std::vector<Case> cases = {
      {{{"HTTP_PROXY", proxy.url()}}, false, R"({"via":"proxy"})"},
      {{{"http_proxy", proxy.url()}}, false, R"({"via":"proxy"})"},
      {{{"HTTP_PROXY", proxy.url()}, {"http_proxy", "http://127.0.0.1:1"}}, false, R"({"via":"proxy"})"},
      {{{"HTTPS_PROXY", proxy.url()}}, true, R"({"via":"direct"})"},
      {{{"HTTP_PROXY", proxy.url()}, {"NO_PROXY", "127.0.0.1"}}, true, R"({"via":"direct"})"},
      {{{"HTTP_PROXY", proxy.url()}, {"no_proxy", "example.org,127.0.0.1"}}, true, R"({"via":"direct"})"},
  };
  for (const auto& c : cases) {
    // A ScopedEnv per iteration undoes each case's variables before the next case sets its own, on
    // top of the proxies the fixture already cleared.
    testsupport::ScopedEnv scoped;
    std::string trace;
    for (const auto& [k, v] : c.env) {
      scoped.Set(k, v);
      trace += k + " ";
    }
    SCOPED_TRACE(trace);
    std::string url =
        c.toOrigin ? server.url() + "/v1/defaults" : "http://orv-proxy-test.invalid/v1/defaults";
    auto [resp, err] = Do(Request("GET", url));
    ASSERT_FALSE(err) << err.Message();
    EXPECT_EQ(resp->Body, c.wantBody);
  }
}

class TlsTransportTest : public TransportTest {
 protected:
  void SetUp() override {
    TransportTest::SetUp();
    // mkdtemp replaces the XXXXXX in place and creates the directory, so tmpl holds the real path
    // afterwards. A null return fails setup before any file is written.
    char tmpl[] = "/tmp/orv-tls-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    files = testsupport::WriteSelfSignedCert(dir);
    tls = std::make_unique<TestServer>(files);
    tls->On("GET", "/v1/defaults", Json(200, "{}"));
  }
  // Removes the whole temporary directory, including the certificate files and any directories a
  // test created inside it.
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string dir;
  testsupport::TlsFiles files;
  std::unique_ptr<TestServer> tls;
};

// The self-signed certificate is trusted only when SSL_CERT_FILE names it, or when SSL_CERT_DIR
// holds a copy under its hashed name. The system store alone, or an empty directory, gives a
// certificate error.
TEST_F(TlsTransportTest, VerifiesTheServerAgainstTheConfiguredTrustStore) {
  // A directory store holds certificates under their subject hash.
  std::string hashDir = dir + "/hashed";
  std::filesystem::create_directory(hashDir);
  // The openssl command prints the certificate's subject hash. The copy is named after it with a
  // .0 suffix, the name a directory store looks up.
  FILE* p = ::popen(("openssl x509 -hash -noout -in " + files.cert_path).c_str(), "r");
  ASSERT_NE(p, nullptr);
  char hash[64] = {};
  ASSERT_NE(std::fgets(hash, sizeof hash, p), nullptr);
  ::pclose(p);
  std::string name(hash);
  // Strips the line ending that fgets keeps, so the file name is the bare hash.
  name.erase(name.find_last_not_of("\r\n") + 1);
  std::filesystem::copy_file(files.cert_path, hashDir + "/" + name + ".0");

  struct Case {
    std::string what;
    std::optional<std::string> certFile;
    std::optional<std::string> certDir;
    bool trusted;
  };
  const std::vector<Case> cases = {
      {"system store only", std::nullopt, std::nullopt, false},
      {"SSL_CERT_FILE", files.cert_path, std::nullopt, true},
      {"SSL_CERT_DIR", std::nullopt, hashDir, true},
      {"unrelated SSL_CERT_DIR", std::nullopt, dir + "/empty", false},
  };
  // The empty directory is created before the loop runs, since the table only records its path.
  std::filesystem::create_directory(dir + "/empty");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::ScopedEnv scoped;
    // Both variables are set or unset explicitly in every case, so values from the outer
    // environment cannot change the outcome.
    c.certFile ? scoped.Set("SSL_CERT_FILE", *c.certFile) : scoped.Unset("SSL_CERT_FILE");
    c.certDir ? scoped.Set("SSL_CERT_DIR", *c.certDir) : scoped.Unset("SSL_CERT_DIR");
    const std::string url = tls->url() + "/v1/defaults";
    auto [resp, err] = Do(Request("GET", url));
    if (c.trusted) {
      ASSERT_FALSE(err) << err.Message();
      EXPECT_EQ(resp->StatusCode, 200);
    } else {
      EXPECT_FALSE(resp);
      EXPECT_THAT(err.Message(), MatchesRegex("Get \"" + Re(url) + "\": SSL certificate problem: .*"));
    }
  }
}

// A scripted sequence replies in order and then keeps returning its last reply. The query string
// does not stop /status from matching, and it is recorded apart from the path. An unregistered
// path gets a 404 with a plain-text body, which comes back as a response rather than an error.
TEST_F(TransportTest, ScriptedSequencesRepeatTheirLastReply) {
  server.OnSequence("GET", "/status", {Json(200, "running"), Json(200, "running"), Json(200, "done")});
  std::vector<std::string> bodies;
  for (int i = 0; i < 4; ++i)
    bodies.push_back(Do(Request("GET", server.url() + "/status?x=1")).response->Body);
  EXPECT_THAT(bodies, ElementsAre("running", "running", "done", "done"));

  auto [resp, err] = Do(Request("GET", server.url() + "/unscripted"));
  ASSERT_TRUE(resp);
  EXPECT_EQ(resp->Status, "404 Not Found");
  EXPECT_EQ(resp->Body, "404 page not found\n");
  EXPECT_EQ(server.Requests().back().target, "/unscripted");
  EXPECT_EQ(server.Requests().front().query, "x=1");
}

}  // namespace
