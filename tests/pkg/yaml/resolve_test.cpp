/*
 * Checks ResolvePlain, which types an unquoted scalar under YAML 1.1 rules and gives its canonical
 * text, and FormatFloat, which renders doubles. Each PlainCase holds an input, the expected Kind
 * and the expected text. One test body runs over the boolean, null, integer and float tables. An
 * input that misses a rule, through mixed case, stray underscores or extra characters, must come
 * back as kText with the input unchanged.
 */
#include "pkg/yaml/resolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace yaml {
namespace {

struct PlainCase {
  std::string plain;
  Kind kind;
  std::string text;
};

// The input is quoted so that an empty plain scalar is still visible in failure output.
void PrintTo(const PlainCase& c, std::ostream* os) { *os << '"' << c.plain << '"'; }

class ResolvePlainTest : public ::testing::TestWithParam<PlainCase> {};

TEST_P(ResolvePlainTest, TypesAndConverts) {
  const PlainCase& c = GetParam();
  Scalar s = ResolvePlain(c.plain);
  EXPECT_EQ(s.kind, c.kind) << c.plain;
  EXPECT_EQ(s.text, c.text) << c.plain;
}

// Each word is accepted only all lowercase, capitalised or all uppercase; any other mix, or
// trailing characters, stays text.
const PlainCase kBooleans[] = {
    {"y", Kind::kBool, "true"},      {"Y", Kind::kBool, "true"},      {"yes", Kind::kBool, "true"},
    {"Yes", Kind::kBool, "true"},    {"YES", Kind::kBool, "true"},    {"true", Kind::kBool, "true"},
    {"True", Kind::kBool, "true"},   {"TRUE", Kind::kBool, "true"},   {"on", Kind::kBool, "true"},
    {"On", Kind::kBool, "true"},     {"ON", Kind::kBool, "true"},     {"n", Kind::kBool, "false"},
    {"N", Kind::kBool, "false"},     {"no", Kind::kBool, "false"},    {"No", Kind::kBool, "false"},
    {"NO", Kind::kBool, "false"},    {"false", Kind::kBool, "false"}, {"False", Kind::kBool, "false"},
    {"FALSE", Kind::kBool, "false"}, {"off", Kind::kBool, "false"},   {"Off", Kind::kBool, "false"},
    {"OFF", Kind::kBool, "false"},   {"yEs", Kind::kText, "yEs"},     {"tRUE", Kind::kText, "tRUE"},
    {"oN", Kind::kText, "oN"},       {"yes!", Kind::kText, "yes!"},
};
INSTANTIATE_TEST_SUITE_P(Booleans, ResolvePlainTest, ::testing::ValuesIn(kBooleans));

// Null keeps the text as written, unlike booleans, which are normalised; the empty string also
// counts as null.
const PlainCase kNulls[] = {
    {"", Kind::kNull, ""},         {"~", Kind::kNull, "~"},       {"null", Kind::kNull, "null"},
    {"Null", Kind::kNull, "Null"}, {"NULL", Kind::kNull, "NULL"}, {"nULL", Kind::kText, "nULL"},
    {"~~", Kind::kText, "~~"},     {"none", Kind::kText, "none"},
};
INSTANTIATE_TEST_SUITE_P(Nulls, ResolvePlainTest, ::testing::ValuesIn(kNulls));

// Underscores may separate digits but may not lead, trail, double up or follow a base prefix. A
// leading 0 reads as octal, so 0755 is 7*64+5*8+5 = 493, but 09 and 0089 fall back to decimal.
// Prefixes are lowercase only, and values beyond 64 bits keep full precision.
const PlainCase kIntegers[] = {
    {"0", Kind::kInt, "0"},
    {"42", Kind::kInt, "42"},
    {"+42", Kind::kInt, "42"},
    {"-42", Kind::kInt, "-42"},
    {"-0", Kind::kInt, "0"},
    {"1_000_000", Kind::kInt, "1000000"},
    {"0x1F", Kind::kInt, "31"},
    {"0xff", Kind::kInt, "255"},
    {"-0x1F", Kind::kInt, "-31"},
    {"0x_1F", Kind::kText, "0x_1F"},
    {"0o17", Kind::kInt, "15"},
    {"0b1010", Kind::kInt, "10"},
    {"0b1_010", Kind::kInt, "10"},
    {"0755", Kind::kInt, "493"},
    {"0_755", Kind::kInt, "493"},
    {"09", Kind::kInt, "9"},
    {"0089", Kind::kInt, "89"},
    {"9223372036854775807", Kind::kInt, "9223372036854775807"},
    {"-9223372036854775808", Kind::kInt, "-9223372036854775808"},
    {"18446744073709551616", Kind::kInt, "18446744073709551616"},
    {"0xFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", Kind::kInt, "340282366920938463463374607431768211455"},
    {"0x8badf00d", Kind::kInt, "2343432205"},
    {"1__0", Kind::kText, "1__0"},
    {"_10", Kind::kText, "_10"},
    {"10_", Kind::kText, "10_"},
    {"0x", Kind::kText, "0x"},
    {"0b2", Kind::kText, "0b2"},
    {"0o8", Kind::kText, "0o8"},
    {"0X1F", Kind::kText, "0X1F"},
    {"0xG", Kind::kText, "0xG"},
    {"+", Kind::kText, "+"},
    {"-", Kind::kText, "-"},
    {"1:20", Kind::kText, "1:20"},
    {"12ab", Kind::kText, "12ab"},
};
INSTANTIATE_TEST_SUITE_P(Integers, ResolvePlainTest, ::testing::ValuesIn(kIntegers));

// Results go through FormatFloat, so 1234567.0 prints as 1.234567e+06 while 123456.7 stays fixed.
// Overflow such as 1e400 gives +Inf or -Inf. .inf and .nan take the same three case forms as
// booleans, and a signed .nan is text.
const PlainCase kFloats[] = {
    {"1.5", Kind::kFloat, "1.5"},
    {"-1.5", Kind::kFloat, "-1.5"},
    {"+1.5", Kind::kFloat, "1.5"},
    {"1.", Kind::kFloat, "1"},
    {".5", Kind::kFloat, "0.5"},
    {"1e6", Kind::kFloat, "1e+06"},
    {"1E6", Kind::kFloat, "1e+06"},
    {"1.0e+6", Kind::kFloat, "1e+06"},
    {"100000.0", Kind::kFloat, "100000"},
    {"123456.7", Kind::kFloat, "123456.7"},
    {"1234567.0", Kind::kFloat, "1.234567e+06"},
    {"0.0001", Kind::kFloat, "0.0001"},
    {"0.00001", Kind::kFloat, "1e-05"},
    {"1_000.5", Kind::kFloat, "1000.5"},
    {"0.1", Kind::kFloat, "0.1"},
    {"-0.0", Kind::kFloat, "-0"},
    {"6.02e23", Kind::kFloat, "6.02e+23"},
    {"1e400", Kind::kFloat, "+Inf"},
    {"-1e400", Kind::kFloat, "-Inf"},
    {".inf", Kind::kFloat, "+Inf"},
    {".Inf", Kind::kFloat, "+Inf"},
    {"+.INF", Kind::kFloat, "+Inf"},
    {"-.inf", Kind::kFloat, "-Inf"},
    {".nan", Kind::kFloat, "NaN"},
    {".NaN", Kind::kFloat, "NaN"},
    {".NAN", Kind::kFloat, "NaN"},
    {".iNf", Kind::kText, ".iNf"},
    {"inf", Kind::kText, "inf"},
    {"nan", Kind::kText, "nan"},
    {"-.nan", Kind::kText, "-.nan"},
    {".", Kind::kText, "."},
    {"1.2.3", Kind::kText, "1.2.3"},
    {"1e", Kind::kText, "1e"},
    {"e5", Kind::kText, "e5"},
    {"1e5.0", Kind::kText, "1e5.0"},
    {"0x1p3", Kind::kText, "0x1p3"},
    {"2001-12-14", Kind::kText, "2001-12-14"},
    {"1.0.0-beta", Kind::kText, "1.0.0-beta"},
};
INSTANTIATE_TEST_SUITE_P(Floats, ResolvePlainTest, ::testing::ValuesIn(kFloats));

TEST(ResolvePlain, VeryLongIntegers) {
  // Decimal digits of any length are taken as they are.
  std::string decimal = "-000" + std::string(100000, '9');
  Scalar d = ResolvePlain(decimal);
  EXPECT_EQ(d.kind, Kind::kInt);
  EXPECT_EQ(d.text, "-" + std::string(100000, '9'));

  // Other bases are converted exactly up to 1024 digits: 16^1024 - 1 has 1234
  // decimal digits and ends in ...5 (16^n ends in 6).
  Scalar hex = ResolvePlain("0x" + std::string(1024, 'f'));
  EXPECT_EQ(hex.kind, Kind::kInt);
  EXPECT_EQ(hex.text.size(), 1234u);
  EXPECT_EQ(hex.text.back(), '5');

  // One digit past the 1024-digit limit makes the value text, returned unchanged.
  std::string longer = "0x" + std::string(1025, 'f');
  EXPECT_EQ(ResolvePlain(longer).kind, Kind::kText);
  EXPECT_EQ(ResolvePlain(longer).text, longer);
}

// The pairs 999999/1e6 and 0.0001/1e-05 show where exponent form starts. Exponents are signed with
// at least two digits. 0.1+0.2 needs all 17 significant digits because a shorter form would read
// back as a different double.
TEST(FormatFloat, UsesTheShortestFormThatReadsBack) {
  struct Case {
    double value;
    std::string text;
  };
  const std::vector<Case> cases = {
      {1e6, "1e+06"},
      {1e-5, "1e-05"},
      {100000, "100000"},
      {999999, "999999"},
      {1.5, "1.5"},
      {0.0001, "0.0001"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e100, "1e+100"},
      {-2.5e-7, "-2.5e-07"},
      {0, "0"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {std::numeric_limits<double>::infinity(), "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf"},
      {std::nan(""), "NaN"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text);
}

}  // namespace
}  // namespace yaml
