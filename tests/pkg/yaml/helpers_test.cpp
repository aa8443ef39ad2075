#include <gtest/gtest.h>

#include "pkg/yaml/base64.h"
#include "pkg/yaml/quote.h"
#include "pkg/yaml/utf8.h"

namespace yaml {
namespace {

TEST(Quote, EscapesLikeTheMessagesNeed) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"", "\"\""},
      {"plain text", "\"plain text\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"\a\b\f\n\r\t\v", "\"\\a\\b\\f\\n\\r\\t\\v\""},
      {std::string("\x00\x1b\x7f", 3), "\"\\x00\\x1b\\x7f\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"\xC2\x85\xC2\xA0\xE2\x80\xA8\xEF\xBB\xBF", "\"\\u0085\\u00a0\\u2028\\ufeff\""},
      {"\xFF\xC3", "\"\\xff\\xc3\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Quote(c.text), c.quoted);
}

TEST(Base64, RoundTripsAnyBytes) {
  const std::vector<std::string> cases = {"",     "f",     "fo",     "foo",
                                          "foob", "fooba", "foobar", std::string("\x00\xFF\xFE\x80", 4)};
  EXPECT_EQ(Base64Encode("foobar"), "Zm9vYmFy");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  for (const std::string& c : cases) EXPECT_EQ(Base64Decode(Base64Encode(c)), c);
}

TEST(Base64, DecodeIgnoresLineBreaksAndRejectsJunk) {
  EXPECT_EQ(Base64Decode("Zm9v\n YmFy\r\n"), "foobar");
  for (const char* bad : {"Zm9", "Zm9v!", "Z=9v", "Zm==Zm9v", "Zm9v====", "Zg=a"}) {
    EXPECT_EQ(Base64Decode(bad), std::nullopt) << bad;
  }
}

TEST(Utf8, RejectsMalformedSequences) {
  EXPECT_TRUE(ValidUtf8("ascii \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
  for (const char* bad :
       {"\x80", "\xC3", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
    EXPECT_FALSE(ValidUtf8(bad)) << Quote(bad);
  }
}

}  // namespace
}  // namespace yaml
