/*
 * Checks command-line parsing for the emulator. ParseOptions takes the arguments plus an output
 * and an error stream and returns the values, a help flag and an error. ParseListen splits an
 * address into host and port, and ClientNumber turns an id into an int.
 */
#include "cmd/omx-emulator/options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace emulator {
namespace {

using namespace std::chrono_literals;

TEST(OptionsTest, DefaultsWithoutFlags) {
  std::ostringstream out, err;
  ParsedOptions p = ParseOptions({}, out, err);
  ASSERT_FALSE(p.Err) << p.Err.Message();
  EXPECT_FALSE(p.Help);
  EXPECT_EQ(p.Values.Listen, "127.0.0.1:8080");
  EXPECT_EQ(p.Values.RunDelay, 2s);
  EXPECT_FALSE(p.Values.MasterToken.has_value());
  EXPECT_FALSE(p.Values.ClientId.has_value());
  EXPECT_EQ(out.str() + err.str(), "");
}

TEST(OptionsTest, ReadsEveryFlagInEitherSpelling) {
  std::ostringstream out, err;
  // Mixes single and double dashes with separate and '=' values; "1m30s" combines units and reads
  // as 90 s.
  ParsedOptions p = ParseOptions(
      {"--listen", "0.0.0.0:0", "-cert=c.pem", "--key=k.pem", "--state", "s.json", "--master-token", "mt",
       "--client-id=77", "--run-delay", "500ms", "--provision-delay=1m30s"},
      out, err);
  ASSERT_FALSE(p.Err) << err.str();
  EXPECT_EQ(p.Values.Listen, "0.0.0.0:0");
  EXPECT_EQ(p.Values.CertFile, "c.pem");
  EXPECT_EQ(p.Values.KeyFile, "k.pem");
  EXPECT_EQ(p.Values.StateFile, "s.json");
  EXPECT_EQ(p.Values.MasterToken, "mt");
  EXPECT_EQ(p.Values.ClientId, "77");
  EXPECT_EQ(p.Values.RunDelay, 500ms);
  EXPECT_EQ(p.Values.ProvisionDelay, 90s);
}

TEST(OptionsTest, HelpGoesToStandardOutput) {
  for (const std::string flag : {"--help", "-h", "-help"}) {
    std::ostringstream out, err;
    ParsedOptions p = ParseOptions({flag}, out, err);
    EXPECT_TRUE(p.Help) << flag;
    EXPECT_FALSE(p.Err) << flag;
    EXPECT_EQ(out.str(), UsageText());
    EXPECT_EQ(err.str(), "");
  }
}

TEST(OptionsTest, RefusalsGoToStandardErrorWithTheUsage) {
  // A delay needs a unit and may not be negative, cert and key are refused when given alone though
  // accepted together above, token and id may not be empty, IPv6 needs brackets, and a bare word
  // is refused.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--run-delay", "2"},
      {"--run-delay=-1s"},
      {"--cert", "c.pem"},
      {"--key", "k.pem"},
      {"--master-token="},
      {"--client-id", ""},
      {"--listen", "localhost"},
      {"--listen", "127.0.0.1:65536"},
      {"--listen", "::1:80"},
      {"serve"},
  };
  for (const auto& args : cases) {
    std::ostringstream out, err;
    ParsedOptions p = ParseOptions(args, out, err);
    EXPECT_TRUE(p.Err) << args[0];
    EXPECT_FALSE(p.Help);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find(UsageText()), std::string::npos) << err.str();
  }
}

TEST(OptionsTest, ListenAddresses) {
  struct Case {
    std::string text;
    std::string host;
    int port;
  };
  // Brackets are stripped from an IPv6 host; port 0 and the top port 65535 are accepted.
  for (const Case& c : {Case{"127.0.0.1:8080", "127.0.0.1", 8080}, Case{"localhost:0", "localhost", 0},
                        Case{"[::1]:443", "::1", 443}, Case{"0.0.0.0:65535", "0.0.0.0", 65535}}) {
    auto [addr, err] = ParseListen(c.text);
    ASSERT_FALSE(err) << c.text << ": " << err.Message();
    EXPECT_EQ(addr.Host, c.host);
    EXPECT_EQ(addr.Port, c.port);
  }
  // Host and port must both be present, the port must be wholly numeric and non-negative, and a
  // second colon is refused unless bracketed.
  for (const std::string bad : {":80", "host:", "host:x", "host:-1", "host:80x", "[]:80", "a:b:80"}) {
    EXPECT_TRUE(ParseListen(bad).second) << bad;
  }
}

TEST(OptionsTest, ClientNumberIsTheIdWhenItFits) {
  // Only plain decimal text that fits a signed 32-bit int becomes a number; "2147483648" is one
  // past the maximum and, like letters or a leading space, gives 0.
  EXPECT_EQ(ClientNumber("4242"), 4242);
  EXPECT_EQ(ClientNumber("2147483647"), 2147483647);
  for (const std::string other : {"", "2147483648", "12ab", "client-7", " 42"}) {
    EXPECT_EQ(ClientNumber(other), 0) << other;
  }
}

}  // namespace
}  // namespace emulator
