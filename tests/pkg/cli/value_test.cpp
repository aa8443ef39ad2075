/*
 * Checks the text helpers behind flag values: ParseInt64, ParseBool, ParseDuration with
 * FormatDuration, and EqualFold. Each test walks a table of inputs with the expected value or
 * failure. Errors are compared by message, "parse error" or "value out of range", and for integers
 * also by errors::Is against the ErrParse and ErrRange sentinels. Each text FormatDuration
 * produces is parsed back to the same duration, so the two functions have to stay in step.
 */
#include "pkg/cli/value.h"

#include <gtest/gtest.h>

#include "pkg/cli/fold.h"

namespace {

using std::chrono::nanoseconds;
using namespace std::chrono_literals;

enum class Outcome { Ok, Parse, Range };

// Ok expects an empty message, which is what a success gives.
std::string reasonOf(Outcome o) {
  return o == Outcome::Ok ? "" : o == Outcome::Parse ? "parse error" : "value out of range";
}

struct IntCase {
  std::string text;
  std::int64_t value;
  Outcome outcome;
};

TEST(ParseInt64, BasesUnderscoresSignsAndLimits) {
  // One optional sign, then decimal, a 0x, 0b or 0o prefix, or a leading 0 for octal, so "017" and
  // "0_17" are 15 while "08" fails. An underscore has to sit between digits or right after a
  // prefix: "0x_1F" passes, but "_1", "1_" and "1__0" fail. The range is exactly INT64_MIN to
  // INT64_MAX, so "-9223372036854775808" passes while the positive 9223372036854775808 does not.
  const std::vector<IntCase> cases = {
      {"0", 0, Outcome::Ok},
      {"42", 42, Outcome::Ok},
      {"+42", 42, Outcome::Ok},
      {"-42", -42, Outcome::Ok},
      {"0x1F", 31, Outcome::Ok},
      {"0X1f", 31, Outcome::Ok},
      {"-0x10", -16, Outcome::Ok},
      {"0b101", 5, Outcome::Ok},
      {"0B11", 3, Outcome::Ok},
      {"0o17", 15, Outcome::Ok},
      {"017", 15, Outcome::Ok},
      {"00", 0, Outcome::Ok},
      {"1_000_000", 1000000, Outcome::Ok},
      {"0x_1F", 31, Outcome::Ok},
      {"0_17", 15, Outcome::Ok},
      {"9223372036854775807", INT64_MAX, Outcome::Ok},
      {"-9223372036854775808", INT64_MIN, Outcome::Ok},
      {"0x7fffffffffffffff", INT64_MAX, Outcome::Ok},
      {"9223372036854775808", 0, Outcome::Range},
      {"-9223372036854775809", 0, Outcome::Range},
      {"18446744073709551616", 0, Outcome::Range},
      {"99999999999999999999x", 0, Outcome::Range},  // overflow is found before the bad character
      {"", 0, Outcome::Parse},
      {"-", 0, Outcome::Parse},
      {"+", 0, Outcome::Parse},
      {" 1", 0, Outcome::Parse},
      {"1 ", 0, Outcome::Parse},
      {"08", 0, Outcome::Parse},
      {"0x", 0, Outcome::Parse},
      {"0b", 0, Outcome::Parse},
      {"0b2", 0, Outcome::Parse},
      {"0xg", 0, Outcome::Parse},
      {"0x_", 0, Outcome::Parse},
      {"1__0", 0, Outcome::Parse},
      {"_1", 0, Outcome::Parse},
      {"1_", 0, Outcome::Parse},
      {"1.5", 0, Outcome::Parse},
      {"--1", 0, Outcome::Parse},
      {"1e3", 0, Outcome::Parse},
  };
  for (const auto& c : cases) {
    auto [value, err] = cli::ParseInt64(c.text);
    EXPECT_EQ(err.Message(), reasonOf(c.outcome)) << c.text;
    if (c.outcome == Outcome::Ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_TRUE(errors::Is(cli::ParseInt64("x").second, cli::ErrParse()));
  // 0x1 followed by sixteen zeros is 2^64, which is past the 64-bit range, so it has to match
  // ErrRange and not ErrParse.
  EXPECT_TRUE(errors::Is(cli::ParseInt64("0x10000000000000000").second, cli::ErrRange()));
}

TEST(ParseBool, AcceptsExactlyTheTwelveWords) {
  for (const std::string t : {"1", "t", "T", "TRUE", "true", "True"}) {
    auto [v, err] = cli::ParseBool(t);
    EXPECT_FALSE(err) << t;
    EXPECT_TRUE(v) << t;
  }
  for (const std::string f : {"0", "f", "F", "FALSE", "false", "False"}) {
    auto [v, err] = cli::ParseBool(f);
    EXPECT_FALSE(err) << f;
    EXPECT_FALSE(v) << f;
  }
  // Mixed case such as "tRUE", words such as "yes", and surrounding spaces all give "parse error".
  for (const std::string bad : {"", "yes", "no", "tRUE", "on", "2", " true"}) {
    EXPECT_EQ(cli::ParseBool(bad).second.Message(), "parse error") << bad;
  }
}

struct DurationCase {
  std::string text;
  nanoseconds value;
  bool ok;
};

TEST(ParseDuration, UnitsFractionsSignsAndRejects) {
  // An optional sign and then number and unit pairs with no spaces. A fraction may lack digits on
  // one side (".5s", "1.s") but not on both (".s"). Units are case-sensitive, and a bare number is
  // refused unless it is zero written as "0". 2562047h47m16.854775807s is exactly INT64_MAX
  // nanoseconds, one nanosecond more fails, and the negative side reaches one nanosecond further.
  const std::vector<DurationCase> cases = {
      {"0", 0s, true},
      {"-0", 0s, true},
      {"+0", 0s, true},
      {"90s", 90s, true},
      {"1h30m", 90min, true},
      {"1.5m", 90s, true},
      {".5s", 500ms, true},
      {"1.s", 1s, true},
      {"-2s", -2s, true},
      {"+3ms", 3ms, true},
      {"10ns", 10ns, true},
      {"7us", 7us, true},
      {"7\u00B5s", 7us, true},
      {"7\u03BCs", 7us, true},
      {"1h1m1s1ms1us1ns", 1h + 1min + 1s + 1ms + 1us + 1ns, true},
      {"2562047h47m16.854775807s", nanoseconds(INT64_MAX), true},
      {"-2562047h47m16.854775808s", nanoseconds(INT64_MIN), true},
      {"2562047h47m16.854775808s", 0s, false},
      {"9223372036854775808ns", 0s, false},
      {"", 0s, false},
      {"-", 0s, false},
      {"90", 0s, false},
      {"00", 0s, false},
      {"s", 0s, false},
      {".s", 0s, false},
      {"1d", 0s, false},
      {"1S", 0s, false},
      {"1h 30m", 0s, false},
      {" 1s", 0s, false},
      {"1.5.5s", 0s, false},
  };
  for (const auto& c : cases) {
    auto [value, err] = cli::ParseDuration(c.text);
    if (c.ok) {
      EXPECT_FALSE(err) << c.text;
      EXPECT_EQ(value, c.value) << c.text;
    } else {
      EXPECT_EQ(err.Message(), "parse error") << c.text;
    }
  }
}

TEST(FormatDuration, HoursMinutesSecondsWithLeadingZeroUnitsLeftOut) {
  // Once hours or minutes appear, each smaller unit is shown ("1h0m0.000000001s"). Below one
  // second a single ms, µs or ns unit with a decimal fraction is used. INT64_MIN shows that the
  // magnitude is formatted without overflow.
  const std::vector<std::pair<nanoseconds, std::string>> cases = {
      {0s, "0s"},
      {60s, "1m0s"},
      {90min, "1h30m0s"},
      {45s, "45s"},
      {1500ms, "1.5s"},
      {-2s, "-2s"},
      {1500us, "1.5ms"},
      {2us, "2\u00B5s"},
      {7ns, "7ns"},
      {25h, "25h0m0s"},
      {1h + 1ns, "1h0m0.000000001s"},
      {nanoseconds(INT64_MIN), "-2562047h47m16.854775808s"},
  };
  for (const auto& [d, text] : cases) {
    EXPECT_EQ(cli::FormatDuration(d), text) << d.count();
    auto [back, err] = cli::ParseDuration(text);
    EXPECT_FALSE(err) << text;
    EXPECT_EQ(back, d) << text;
  }
}

TEST(EqualFold, SimpleCaseFoldingAcrossScripts) {
  // "cluste" and "clusters" show that a prefix never counts as equal, in either direction.
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"cluster", "CLUSTER", true},
      {"Cluster", "cLuStEr", true},
      {"reset-token", "RESET-TOKEN", true},
      {"cluster", "cluste", false},
      {"cluster", "clusters", false},
      {"k", "\u212a", true},  // Kelvin sign
      {"s", "\u017f", true},  // long s
      {"\u00e9t\u00e9", "\u00c9T\u00c9", true},
      {"\u03c3", "\u03a3", true},
      {"\u03c2", "\u03a3", true},   // final sigma
      {"\u0436", "\u0416", true},   // Cyrillic zhe
      {"\u0451", "\u0401", true},   // Cyrillic io
      {"\u0101", "\u0100", true},   // a with macron
      {"\u00d7", "\u00f7", false},  // multiplication and division signs are not a pair
      {"i", "\u0130", false},       // dotted capital I folds to nothing simple
      {"", "", true},
  };
  for (const auto& [a, b, equal] : cases) EXPECT_EQ(cli::EqualFold(a, b), equal) << a << " / " << b;
}

}  // namespace
