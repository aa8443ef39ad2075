/*
 * Checks WriteEntries and FormatScalar, which turn name/value pairs into a YAML file with one line
 * per entry, and uses ParseEntries to prove the file reads back to the same values. FormatScalar
 * picks a style for each value. It writes plain text when the reader would take it as that text.
 * It uses double quotes with escapes when the value would be typed as bool, null, number or
 * timestamp, or contains characters that need escaping. It uses single quotes when leading or
 * trailing characters or inner ": " or " #" would be misread, and !!binary base64 for bytes that
 * are not UTF-8. The round-trip tests push a long list of awkward values through writer and reader
 * together.
 */
#include "pkg/yaml/writer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pkg/text/quote.h"
#include "pkg/yaml/reader.h"

namespace yaml {
namespace {

using Calls = std::vector<std::pair<std::string, std::string>>;

// Same harness as the reader tests: calls in order, plus the error message, which is empty on
// success.
std::pair<Calls, std::string> ReadBack(const std::string& text) {
  std::istringstream in(text);
  Calls calls;
  errors::Error err = ParseEntries(in, [&](const std::string& name, const std::string& value) {
    calls.emplace_back(name, value);
    return errors::Error();
  });
  return {calls, err.Message()};
}

TEST(WriteEntries, OneLinePerEntryInOrder) {
  EXPECT_EQ(WriteEntries({{"token", "abcDEF123"}, {"client-id", "client-42"}}),
            "token: abcDEF123\nclient-id: client-42\n");
  // An empty value is quoted because an empty plain value reads as null, which the reader refuses
  // to convert.
  EXPECT_EQ(WriteEntries({{"token", ""}}), "token: \"\"\n");
  EXPECT_EQ(WriteEntries({}), "");
}

struct FormatCase {
  std::string text;
  std::string written;
};

// Failure output shows the value through text::Quote rather than as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << text::Quote(c.text); }

class FormatScalarTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatScalarTest, ChoosesTheStyle) { EXPECT_EQ(FormatScalar(GetParam().text), GetParam().written); }

// Plain style is kept when nothing can be misread. A colon or hash matters only next to a space,
// and a leading -, ? or : matters only before a space. Near misses of typed forms, such as yEs,
// 0X1F, 10:61 and 2001-1-4, stay plain.
const FormatCase kPlain[] = {
    {"abcDEF123", "abcDEF123"},
    {"client-42", "client-42"},
    {"https://api.example.test:8443/v1?a=b", "https://api.example.test:8443/v1?a=b"},
    {"0f8fad5b-d9cb-469f-a165-70867728950e", "0f8fad5b-d9cb-469f-a165-70867728950e"},
    {"a:b", "a:b"},
    {"a#b", "a#b"},
    {"-x", "-x"},
    {"?x", "?x"},
    {":x", ":x"},
    {"it's", "it's"},
    {"say \"hi\"", "say \"hi\""},
    {"a, b [c] {d}", "a, b [c] {d}"},
    {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
    {"yesterday", "yesterday"},
    {"1.0.0-beta", "1.0.0-beta"},
    {"10:61", "10:61"},
    {"yEs", "yEs"},
    {"0X1F", "0X1F"},
    {"_1", "_1"},
    {".", "."},
    {"2001-1-4", "2001-1-4"},
};
INSTANTIATE_TEST_SUITE_P(Plain, FormatScalarTest, ::testing::ValuesIn(kPlain));

// Double quotes are used when the plain form would resolve to a non-text kind, including
// base-sixty, timestamp, = and << forms, or when the text has characters that need escaping.
// Characters needing escapes are written by code point, as the nel and ls rows show, so a
// multi-byte character becomes one escape.
const FormatCase kDouble[] = {
    {"", "\"\""},
    {"yes", "\"yes\""},
    {"Y", "\"Y\""},
    {"off", "\"off\""},
    {"~", "\"~\""},
    {"null", "\"null\""},
    {"123", "\"123\""},
    {"-1", "\"-1\""},
    {"0x1F", "\"0x1F\""},
    {"0o17", "\"0o17\""},
    {"0b101", "\"0b101\""},
    {"0755", "\"0755\""},
    {"1_000", "\"1_000\""},
    {"1__0", "\"1__0\""},
    {"1e6", "\"1e6\""},
    {"1.5", "\"1.5\""},
    {"1.2.3", "\"1.2.3\""},
    {"1_", "\"1_\""},
    {"0x_1", "\"0x_1\""},
    {"1.0e+6", "\"1.0e+6\""},
    {".inf", "\".inf\""},
    {"-.INF", "\"-.INF\""},
    {".NaN", "\".NaN\""},
    {"1:20", "\"1:20\""},
    {"12:30:45", "\"12:30:45\""},
    {"1:20.5", "\"1:20.5\""},
    {"2001-12-14", "\"2001-12-14\""},
    {"2001-12-14t21:59:43.10-05:00", "\"2001-12-14t21:59:43.10-05:00\""},
    {"2001-12-14 21:59:43.10 -5", "\"2001-12-14 21:59:43.10 -5\""},
    {"=", "\"=\""},
    {"<<", "\"<<\""},
    {"a\tb", "\"a\\tb\""},
    {"token\r", "\"token\\r\""},
    {"two\nlines", "\"two\\nlines\""},
    {"\x1B[0m", "\"\\x1B[0m\""},
    {std::string("nul\0", 4), "\"nul\\x00\""},
    {"del\x7F", "\"del\\x7F\""},
    {"nel\xC2\x85", "\"nel\\x85\""},
    {"ls\xE2\x80\xA8", "\"ls\\u2028\""},
    {"\xEF\xBB\xBF"
     "bom",
     "\"\\uFEFFbom\""},
    {"tab\tand \"quote\" and \\", "\"tab\\tand \\\"quote\\\" and \\\\\""},
    {" \tlead", "\" \\tlead\""},
};
INSTANTIATE_TEST_SUITE_P(Double, FormatScalarTest, ::testing::ValuesIn(kDouble));

// Single quotes cover values that need no escapes but would be misread plain. That means leading
// or trailing spaces, a leading indicator character, document markers, and ": ", " #" or a
// trailing colon. An inner quote is doubled, as in 'it''s: x'.
const FormatCase kSingle[] = {
    {" lead", "' lead'"}, {"trail ", "'trail '"}, {"#x", "'#x'"},     {",x", "',x'"},
    {"[x", "'[x'"},       {"]x", "']x'"},         {"{x", "'{x'"},     {"}x", "'}x'"},
    {"&x", "'&x'"},       {"*x", "'*x'"},         {"!x", "'!x'"},     {"|x", "'|x'"},
    {">x", "'>x'"},       {"'x", "'''x'"},        {"\"x", "'\"x'"},   {"%x", "'%x'"},
    {"@x", "'@x'"},       {"`x", "'`x'"},         {"- x", "'- x'"},   {"-", "'-'"},
    {"? x", "'? x'"},     {"?", "'?'"},           {": x", "': x'"},   {":", "':'"},
    {"---", "'---'"},     {"---x", "'---x'"},     {"...", "'...'"},   {"...x", "'...x'"},
    {"a: b", "'a: b'"},   {"a:", "'a:'"},         {"a #b", "'a #b'"}, {"it's: x", "'it''s: x'"},
    {" ", "' '"},
};
INSTANTIATE_TEST_SUITE_P(Single, FormatScalarTest, ::testing::ValuesIn(kSingle));

// Bytes that are not UTF-8 are written as !!binary with the base64 on the same line.
const FormatCase kBinary[] = {
    {"\xFF\xFE", "!!binary //4="},
    {"abc\xC3", "!!binary YWJjww=="},
    {"\xED\xA0\x80", "!!binary 7aCA"},
};
INSTANTIATE_TEST_SUITE_P(Binary, FormatScalarTest, ::testing::ValuesIn(kBinary));

// No folding: long plain or spaced text stays intact on one line, and 3000 bytes of binary give
// base64 with no line break.
TEST(FormatScalar, LongValuesStayOnOneLine) {
  std::string long_plain(100000, 'a');
  EXPECT_EQ(FormatScalar(long_plain), long_plain);
  std::string long_spaced;
  for (int i = 0; i < 5000; ++i) long_spaced += "word ";
  long_spaced += "end";
  EXPECT_EQ(FormatScalar(long_spaced), long_spaced);
  std::string long_binary = std::string(3000, '\xFF');
  EXPECT_EQ(FormatScalar(long_binary).find('\n'), std::string::npos);
}

// Whatever the writer chooses, the reader must give back the very same text.
std::vector<std::string> NastyValues() {
  std::vector<std::string> v = {
      // every word YAML 1.1 types, and near misses
      "y",
      "Y",
      "yes",
      "Yes",
      "YES",
      "n",
      "N",
      "no",
      "No",
      "NO",
      "true",
      "True",
      "TRUE",
      "false",
      "False",
      "FALSE",
      "on",
      "On",
      "ON",
      "off",
      "Off",
      "OFF",
      "~",
      "null",
      "Null",
      "NULL",
      "nULL",
      "yEs",
      "=",
      "<<",
      // numbers in every form
      "0",
      "-0",
      "+0",
      "42",
      "+42",
      "-42",
      "007",
      "09",
      "0755",
      "0x1F",
      "0X1f",
      "-0x1F",
      "0o17",
      "0b1010",
      "1_000",
      "1__0",
      "_1",
      "1_",
      "0x_1",
      "18446744073709551616",
      "0xFFFFFFFFFFFFFFFFFFFFFFFF",
      "1.5",
      "-1.5",
      "1.",
      ".5",
      "1e6",
      "1E+6",
      "1e-5",
      "6.02e23",
      "1e400",
      ".inf",
      ".Inf",
      "+.INF",
      "-.inf",
      ".nan",
      ".NaN",
      ".NAN",
      "-.nan",
      "inf",
      "nan",
      "1.2.3",
      "1:20",
      "190:20:30",
      "1:20.5",
      "-1:20",
      "0x1p3",
      // dates and times
      "2001-12-14",
      "2001-1-4",
      "2001-12-14t21:59:43.10-05:00",
      "2001-12-14 21:59:43.10 -5",
      "2001-12-15T02:59:43.1Z",
      "21:59:43",
      // spaces and indicators
      " ",
      "  ",
      " lead",
      "trail ",
      " both ",
      "a  b",
      "#",
      ",",
      "[",
      "]",
      "{",
      "}",
      "&",
      "*",
      "!",
      "|",
      ">",
      "'",
      "\"",
      "%",
      "@",
      "`",
      "-",
      "?",
      ":",
      "- x",
      "? x",
      ": x",
      "-x",
      "?x",
      ":x",
      "---",
      "...",
      "--- x",
      "... x",
      "a: b",
      "a:",
      "a:b",
      "a #b",
      "a#b",
      "a # b",
      "key: value # comment",
      "[a, b]",
      "{a: b}",
      "&anchor",
      "*alias",
      "!!str",
      "!tag x",
      "|\n  block",
      "> folded",
      "%YAML 1.1",
      "@at",
      "`tick`",
      // quotes and backslashes
      "it's",
      "'quoted'",
      "\"dq\"",
      "''",
      "\"\"",
      "\\",
      "\\n",
      "a\\tb",
      "\\x41",
      "'\"mixed\"'",
      // control characters, line breaks
      "a\tb",
      "\t",
      "token\r",
      "a\r\nb",
      "\n",
      "a\nb",
      "\n\n",
      " \n ",
      "\x1B[31mred\x1B[0m",
      "\x7F",
      "\x01\x02",
      "\xC2\x80",
      "\xC2\x85",
      "\xC2\x9F",
      "\xE2\x80\xA8",
      "\xE2\x80\xA9",
      "\xEF\xBB\xBF",
      "\xEF\xBF\xBE",
      "\xEF\xBF\xBF",
      // not UTF-8
      "\xFF",
      "\xFE\xFF",
      "abc\xC3",
      "\xC0\xAF",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "ok\x80ok",
      // unicode
      "caf\xC3\xA9",
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
      "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D",
      "\xF0\x9F\x98\x80\xF0\x9F\x94\x91",
      "\xC2\xA0nbsp\xC2\xA0",
      "\xE2\x80\x8Bzero-width",
      // long values
      std::string(100000, 'x'),
      std::string(5000, ' ') + "x",
      "x" + std::string(3000, ' ') + "x",
      std::string(2000, '#'),
      std::string(70000, '\xFF'),
      // integers too long to convert stay text
      "0x" + std::string(1025, 'f'),
      "0o" + std::string(1025, '7'),
      "0" + std::string(1025, '7'),
  };
  // Values with NUL bytes are added with explicit lengths, because inside the brace list a literal
  // would stop at its first NUL.
  v.push_back(std::string("nul\0byte", 8));
  v.push_back(std::string(1, '\0'));
  // every ASCII character alone, leading, inside and trailing
  for (int c = 0; c < 128; ++c) {
    std::string ch(1, static_cast<char>(c));
    // Six placements per character give 768 values: alone, leading, inside, trailing, two copies
    // split by a space, and between spaced words.
    for (const std::string& s : {ch, ch + "a", "a" + ch + "b", "a" + ch, ch + " " + ch, "x " + ch + " y"}) {
      v.push_back(s);
    }
  }
  return v;
}

TEST(WriteEntries, EverythingWrittenReadsBackAsTheSameText) {
  for (const std::string& value : NastyValues()) {
    std::string file = WriteEntries({{"token", value}});
    auto [calls, error] = ReadBack(file);
    // Only the first 200 characters of the file are shown, since some values run to 100000 bytes.
    EXPECT_EQ(error, "") << text::Quote(value) << " written as " << text::Quote(file.substr(0, 200));
    EXPECT_EQ(calls, (Calls{{"token", value}}))
        << text::Quote(value) << " written as " << text::Quote(file.substr(0, 200));
    // one line per entry, whatever the value
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 1) << text::Quote(value);
  }
}

// All values go into one file, cycling through three keys, so no value may disturb the entries
// after it, and order and repeated keys must survive.
TEST(WriteEntries, WholeFileOfNastyValuesReadsBackInOrder) {
  std::vector<Entry> entries;
  Calls want;
  const std::vector<std::string> values = NastyValues();
  const char* keys[] = {"token", "client-id", "url"};
  for (std::size_t i = 0; i < values.size(); ++i) {
    entries.push_back({keys[i % 3], values[i]});
    want.emplace_back(keys[i % 3], values[i]);
  }
  auto [calls, error] = ReadBack(WriteEntries(entries));
  EXPECT_EQ(error, "");
  EXPECT_EQ(calls, want);
}

}  // namespace
}  // namespace yaml
