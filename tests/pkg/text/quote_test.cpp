#include "pkg/text/quote.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text {
namespace {

TEST(Quote, EscapesQuotesBackslashesAndNonPrintables) {
  struct Case {
    std::string text;
    std::string quoted;
  };
  const std::vector<Case> cases = {
      {"", "\"\""},
      {"maybe", "\"maybe\""},
      {"plain text", "\"plain text\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
      {"\a\b\f\n\r\t\v", "\"\\a\\b\\f\\n\\r\\t\\v\""},
      {std::string("\x00\x1b\x7f", 3), "\"\\x00\\x1b\\x7f\""},
      {"caf\u00e9 \u00b5 \u03a9 \u4e16", "\"caf\u00e9 \u00b5 \u03a9 \u4e16\""},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"\U0001F600", "\"\U0001F600\""},
      // Bytes that are not UTF-8 show as themselves; a real U+FFFD prints.
      {"\xff", "\"\\xff\""},
      {"\xe2\x82", "\"\\xe2\\x82\""},
      {"\xFF\xC3", "\"\\xff\\xc3\""},
      {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},
      // Spaces other than U+0020, separators, format characters.
      {"\u00a0\u00ad\u2028\ufeff", "\"\\u00a0\\u00ad\\u2028\\ufeff\""},
      {"\u0085", "\"\\u0085\""},
      {"\xC2\x85\xC2\xA0\xE2\x80\xA8\xEF\xBB\xBF", "\"\\u0085\\u00a0\\u2028\\ufeff\""},
      // Private use and non-characters, in any plane.
      {"\uE000", "\"\\ue000\""},
      {"\U0001FFFF", "\"\\U0001ffff\""},
      {"\U000F0000", "\"\\U000f0000\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Quote(c.text), c.quoted) << c.text;
}

}  // namespace
}  // namespace text
