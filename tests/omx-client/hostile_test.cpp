// Replies that lie or overwhelm, end to end through an endpoint method and the real
// transport: each ends with a clear error (or, where the reply is merely odd, is read
// as usual), never with a partial result taken for a whole one.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "omx-client/client.h"
#include "tests/omx-client/scoped_env.h"
#include "tests/support/test_server.h"

namespace {

using ::testing::MatchesRegex;
using testsupport::Raw;
using testsupport::TestServer;

using Listing = omx::ApiResult<std::optional<std::vector<omx::V1ClusterResponse>>>;

constexpr char kPath[] = "/v1/environments/E1/clusters";

class HostileReplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env.ClearProxies();
    auto cfg = omx::NewConfiguration();
    cfg->BasePath = server.url();
    client = omx::NewAPIClient(cfg);
  }

  Listing List() {
    return client->DefaultApi->V1EnvironmentsEnvironmentClustersGet(context::Background(), "E1", "token",
                                                                    nullptr);
  }

  // What a transport failure of the listing reads like.
  std::string Failure(const std::string& cause) const {
    return "Get \"" + server.url() + kPath + "\": " + cause;
  }

  testsupport::ScopedEnv env;
  TestServer server;
  std::shared_ptr<omx::APIClient> client;
};

// Escapes a text for use inside a regular expression.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (std::string_view(".[]{}()\\*+?^$|/").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

std::string Head(const std::string& statusLine, const std::string& headers) {
  return "HTTP/1.1 " + statusLine + "\r\n" + headers + "\r\n";
}

TEST_F(HostileReplyTest, RepliesCutShortAreTransportErrorsWithoutAResponse) {
  struct Case {
    std::string name;
    std::string reply;
    std::string cause;  // libcurl's wording
  };
  const std::vector<Case> cases = {
      {"fewer bytes than announced",
       Head("200 OK", "Content-Type: application/json\r\nContent-Length: 100\r\n") + R"([{"id":)",
       "transfer closed with 93 bytes remaining to read"},
      // The announced size is not waited for once the server has closed.
      {"a length far beyond what arrives",
       Head("200 OK", "Content-Type: application/json\r\nContent-Length: 10000000000\r\n") + "[]",
       "transfer closed with 9999999998 bytes remaining to read"},
      {"a chunk cut off",
       Head("200 OK", "Content-Type: application/json\r\nTransfer-Encoding: chunked\r\n") + "10\r\n[{\"id\":",
       "transfer closed with outstanding read data remaining"},
      {"an error reply cut off",
       Head("500 Internal Server Error", "Content-Type: application/json\r\nContent-Length: 50\r\n") +
           R"({"message")",
       "transfer closed with 40 bytes remaining to read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.On("GET", kPath, Raw(c.reply));
    Listing r = List();
    EXPECT_FALSE(r.response) << "a cut-short reply must not come back as a response";
    EXPECT_EQ(errors::As<omx::GenericOpenAPIError>(r.err), nullptr) << "it is a transport failure";
    EXPECT_EQ(r.err.Message(), Failure(c.cause));
    EXPECT_FALSE(r.result.has_value()) << "nothing of the partial body is decoded";
  }
}

TEST_F(HostileReplyTest, HeaderFloodsEndInAClearTransportError) {
  std::string manyHeaders;
  for (int i = 0; i < 20000; ++i)
    manyHeaders += "X-Flood-" + std::to_string(i) + ": " + std::string(40, 'f') + "\r\n";
  const std::string lineTooLong = "server response header line exceeded 102400 bytes; aborted";
  const std::string end = "Content-Length: 2\r\n";
  struct Case {
    std::string name;
    std::string reply;
    std::string cause;  // a regular expression
  };
  const std::vector<Case> cases = {
      {"one huge header line",
       Head("200 OK", "X-Flood: " + std::string(200 * 1024, 'f') + "\r\n" + end) + "[]", lineTooLong},
      {"a huge content type",
       Head("200 OK", "Content-Type: application/json; x=" + std::string(200 * 1024, 'j') + "\r\n" + end) +
           "[]",
       lineTooLong},
      {"a huge reason phrase", Head("200 " + std::string(200 * 1024, 'r'), end) + "[]", lineTooLong},
      // libcurl's own limit on the whole header section.
      {"a million bytes of small headers", Head("200 OK", manyHeaders + end) + "[]",
       "Too large response headers: [0-9]+ > [0-9]+"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.On("GET", kPath, Raw(c.reply));
    Listing r = List();
    EXPECT_FALSE(r.response);
    EXPECT_EQ(errors::As<omx::GenericOpenAPIError>(r.err), nullptr);
    EXPECT_THAT(r.err.Message(), MatchesRegex(Escape(Failure("")) + c.cause))
        << r.err.Message().substr(0, 300);
  }
}

TEST_F(HostileReplyTest, LongContentTypesWithinTheLimitsAreJudgedWhole) {
  const std::string padding(60 * 1024, 'p');
  struct Case {
    std::string name;
    std::string contentType;
    bool decodes;
  };
  const std::vector<Case> cases = {
      {"JSON named at the end", "text/plain; x=" + padding + ", application/json", true},
      {"JSON named at the start", "application/json; x=" + padding, true},
      {"no known type at all", "text/plain; x=" + padding, false},
  };
  const std::string body = R"([{"id":"c1"}])";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.On("GET", kPath,
              Raw(Head("200 OK", "Content-Type: " + c.contentType +
                                     "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n") +
                  body));
    Listing r = List();
    ASSERT_TRUE(r.response) << r.err.Message().substr(0, 300);
    EXPECT_EQ(r.response->Header.at("Content-Type").front(), c.contentType);
    if (c.decodes) {
      EXPECT_FALSE(r.err) << r.err.Message().substr(0, 300);
      ASSERT_TRUE(r.result.has_value());
      ASSERT_EQ(r.result->size(), 1u);
      EXPECT_EQ(r.result->front().Id, "c1");
    } else {
      ASSERT_NE(errors::As<omx::GenericOpenAPIError>(r.err), nullptr);
      EXPECT_EQ(r.err.Message(), "undefined response type");
    }
  }
}

// libcurl 7.88 keeps a pointer to the last header of the previous reply on a reused
// handle; a reply that opened with a folded line then wrote through it after it was
// freed. Each exchange has a handle of its own, so the line is just a malformed reply.
TEST_F(HostileReplyTest, AReplyOpeningWithAFoldedLineIsRefusedAlsoAfterAnEarlierCall) {
  const std::string tail = "Content-Type: application/json\r\nContent-Length: 2\r\n\r\n[]";
  server.OnSequence("GET", kPath,
                    {Raw("HTTP/1.1 200 OK\r\nX-Before: " + std::string(40, 'b') + "\r\n" + tail),
                     Raw("HTTP/1.1 200 OK\r\n folded: onto nothing\r\n" + tail)});
  Listing first = List();
  ASSERT_TRUE(first.response) << first.err.Message();
  EXPECT_FALSE(first.err) << first.err.Message();

  Listing second = List();
  EXPECT_FALSE(second.response);
  EXPECT_EQ(second.err.Message(), Failure("malformed server response header line"));
}

}  // namespace
