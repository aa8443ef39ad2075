/*
 * Runs ParseEntries over YAML text and checks two things: which name/value pairs reach the
 * callback, and what error comes back. Read is the shared harness. It records each callback call
 * in order and turns the returned error into its message, where an empty message means success.
 * Two table-driven suites cover accepted and rejected documents. Standalone tests cover syntax
 * errors, callback errors that stop reading, and failing streams. They also cover shortened
 * messages and the limits that stop alias expansion and deep nesting.
 */
#include "pkg/yaml/reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace yaml {
namespace {

using Calls = std::vector<std::pair<std::string, std::string>>;

// Holds every (name, value) the callback saw, in call order, with the final error message beside
// it.
struct Result {
  Calls calls;
  std::string error;
};

Result Read(const std::string& text) {
  std::istringstream in(text);
  Result r;
  // The callback always returns a default Error, so any error that comes back was raised by the
  // parser, not by the callback.
  errors::Error err = ParseEntries(in, [&](const std::string& name, const std::string& value) {
    r.calls.emplace_back(name, value);
    return errors::Error();
  });
  // Tests compare message strings only; an empty string is how success is checked in
  // CallsSetWithEveryText.
  r.error = err.Message();
  return r;
}

struct EntriesCase {
  std::string label;
  std::string yaml;
  Calls calls;
};

// Makes gtest print only the label for a failing case, not the struct's raw bytes.
void PrintTo(const EntriesCase& c, std::ostream* os) { *os << c.label; }

class EntriesTest : public ::testing::TestWithParam<EntriesCase> {};

TEST_P(EntriesTest, CallsSetWithEveryText) {
  Result r = Read(GetParam().yaml);
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.calls, GetParam().calls);
}

// Each case lists the exact text handed to the callback. Unquoted YAML 1.1 scalars are typed and
// rendered again, so yes becomes true, 0x1F becomes 31 and 1e6 becomes 1e+06. Quoted values and
// values with unknown tags pass through as written. A sequence gives one call per element under
// the same name. Aliases repeat the anchored values, and only the first document is read.
const EntriesCase kEntries[] = {
    {"Plain", "token: abc\nclient-id: c-1\n", {{"token", "abc"}, {"client-id", "c-1"}}},
    {"DocumentOrder",
     "url: u\ntoken: t\nverbose: true\n",
     {{"url", "u"}, {"token", "t"}, {"verbose", "true"}}},
    {"BooleanWord", "verbose: yes", {{"verbose", "true"}}},
    {"QuotedBooleanWordIsText", "verbose: \"yes\"", {{"verbose", "yes"}}},
    {"SingleQuotedIsText", "verbose: 'off'", {{"verbose", "off"}}},
    {"HexInteger", "token: 0x1F", {{"token", "31"}}},
    {"QuotedHexIsText", "token: \"0x1F\"", {{"token", "0x1F"}}},
    {"Float", "token: 1e6", {{"token", "1e+06"}}},
    {"BigInteger", "token: 123456789012345678901234567890", {{"token", "123456789012345678901234567890"}}},
    {"UrlWithColons", "url: https://api.example.test:8443/v1", {{"url", "https://api.example.test:8443/v1"}}},
    {"FlowSequence", "url: [a, 1, true, 1.5]", {{"url", "a"}, {"url", "1"}, {"url", "true"}, {"url", "1.5"}}},
    {"BlockSequence", "url:\n  - a\n  - 'b c'\n", {{"url", "a"}, {"url", "b c"}}},
    {"EmptySequence", "url: []\ntoken: t", {{"token", "t"}}},
    {"FlowMapping", "{token: abc, url: x}", {{"token", "abc"}, {"url", "x"}}},
    {"LiteralBlock", "token: |\n  line1\n  line2\n", {{"token", "line1\nline2\n"}}},
    {"CommentsAndMarkers", "# saved\n---\ntoken: abc # trailing\n...\n", {{"token", "abc"}}},
    {"CrLfLines", "token: abc\r\nurl: u\r\n", {{"token", "abc"}, {"url", "u"}}},
    {"ByteOrderMark", "\xEF\xBB\xBFtoken: abc\n", {{"token", "abc"}}},
    {"StrTag", "token: !!str 123", {{"token", "123"}}},
    {"NonSpecificTag", "token: ! 123", {{"token", "123"}}},
    {"OwnTagKeepsText", "token: !secret 0x10", {{"token", "0x10"}}},
    {"TimestampTagKeepsText", "token: !!timestamp 2001-12-14", {{"token", "2001-12-14"}}},
    {"IntTagOnQuoted", "token: !!int \"0x10\"", {{"token", "16"}}},
    {"FloatTagOnInteger", "token: !!float 1", {{"token", "1"}}},
    {"BinaryTag", "token: !!binary aGVs\n  bG8=\n", {{"token", "hello"}}},
    {"DateIsText", "token: 2001-12-14", {{"token", "2001-12-14"}}},
    {"BaseSixtyIsText", "token: 1:20", {{"token", "1:20"}}},
    {"KeysAsWritten", "'token': a\n1: b\nyes: c\n", {{"token", "a"}, {"1", "b"}, {"yes", "c"}}},
    {"DuplicateKeysInOrder", "token: a\ntoken: b\n", {{"token", "a"}, {"token", "b"}}},
    {"ScalarAlias", "token: &t abc\nclient-id: *t\n", {{"token", "abc"}, {"client-id", "abc"}}},
    {"SequenceAlias",
     "url: &l [a, b]\ntoken: *l\n",
     {{"url", "a"}, {"url", "b"}, {"token", "a"}, {"token", "b"}}},
    {"AliasInsideSequence", "token: &t x\nurl: [*t, z]\n", {{"token", "x"}, {"url", "x"}, {"url", "z"}}},
    {"Empty", "", {}},
    {"OnlyComments", "# nothing\n   \n# here\n", {}},
    {"OnlyDocumentMarker", "---\n", {}},
    {"NullDocument", "--- ~\n", {}},
    {"FirstDocumentOnly", "token: a\n---\ntoken: b\n", {{"token", "a"}}},
    {"LaterDocumentsAreNotRead", "token: a\n---\n[: : bad\n", {{"token", "a"}}},
};

// The name generator uses each label as the test name, so labels must stay unique and contain only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Reader, EntriesTest, ::testing::ValuesIn(kEntries),
                         [](const auto& info) { return info.param.label; });

struct ErrorCase {
  std::string label;
  std::string yaml;
  std::string error;
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.label; }

class ErrorsTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorsTest, FailsWithTheMessage) {
  Result r = Read(GetParam().yaml);
  EXPECT_EQ(r.error, GetParam().error);
}

// The prefix that every parser-raised message starts with.
const std::string kP = "error parsing YAML config: ";

const ErrorCase kErrors[] = {
    {"EmptyValue", "token:", kP + "couldn't convert \"\" (type <nil>) to string"},
    {"TildeValue", "token: ~", kP + "couldn't convert \"~\" (type <nil>) to string"},
    {"NullTag", "token: !!null ''", kP + "couldn't convert \"\" (type <nil>) to string"},
    {"NestedMapping", "token:\n  a: b\n  c: [d, e]\n",
     kP + "couldn't convert \"{a: b, c: [d, e]}\" (type map) to string"},
    {"NestedSequence", "url: [a, [b, c]]", kP + "couldn't convert \"[b, c]\" (type sequence) to string"},
    {"NullElement", "url: [a, ~, b]", kP + "couldn't convert \"~\" (type <nil>) to string"},
    {"EmptyFlowMapping", "token: {}", kP + "couldn't convert \"{}\" (type map) to string"},
    {"QuotedInMessage", "token: {k: \"a\\tb\"}", kP + "couldn't convert \"{k: a\\tb}\" (type map) to string"},
    {"ScalarTopLevel", "just a token", kP + "yaml: line 1: the top level is a scalar, not a mapping"},
    {"SequenceTopLevel", "\n- a\n- b\n", kP + "yaml: line 2: the top level is a sequence, not a mapping"},
    {"MappingKey", "[a]: b", kP + "yaml: line 1: a key must be a scalar, not a sequence"},
    {"UnknownAlias", "token: a\nurl: *nope\n", kP + "yaml: line 2: unknown anchor 'nope' referenced"},
    {"SelfReference", "url: &s [a, *s]", kP + "yaml: line 1: unknown anchor 's' referenced"},
    {"BadBase64", "token: !!binary 'a?=='", kP + "yaml: line 1: !!binary value is not valid base64"},
    {"IntTagOnText", "token: !!int abc", kP + "yaml: line 1: cannot read \"abc\" as !!int"},
    {"BoolTagOnText", "verbose: !!bool maybe", kP + "yaml: line 1: cannot read \"maybe\" as !!bool"},
};

INSTANTIATE_TEST_SUITE_P(Reader, ErrorsTest, ::testing::ValuesIn(kErrors),
                         [](const auto& info) { return info.param.label; });

// libyaml's own wording is not ours to fix, but every syntax error must name
// its line and stop the reader before any setting is made.
TEST(ParseEntries, SyntaxErrorsNameTheLineAndSetNothing) {
  struct Case {
    std::string yaml;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"token: a\n  b: c\n", "line 2:"},       {"token: a\nurl: \"unterminated\n", "line 3:"},
      {"token: a\nurl: [b, c\n", "line 3:"},   {"token: a\n\turl: b\n", "line 2:"},
      {"token: a\nurl: b\n- c\n", "line 3:"},  {"token: a\nurl: \xFF\n", "line 2:"},
      {"token: a\n\nurl: b\x01\n", "line 3:"}, {"token: a\nurl: \xC3\n", "line 2:"},
  };
  for (const Case& c : cases) {
    Result r = Read(c.yaml);
    EXPECT_TRUE(r.calls.empty()) << c.yaml;
    // rfind(prefix, 0) == 0 is a starts-with check; libyaml's wording after the line number is
    // deliberately not compared.
    EXPECT_EQ(r.error.rfind(kP + "yaml: " + c.line, 0), 0u) << r.error;
  }
}

// The callback rejects the second entry. The returned error must be that very error, matched by Is
// and with the same message and no kP prefix. The third entry must never be offered.
TEST(ParseEntries, CallbackErrorIsReturnedUnchangedAndStopsReading) {
  errors::Error rejected = errors::New("config file flag \"region\" not defined in flag set");
  std::istringstream in("token: a\nregion: x\nurl: u\n");
  Calls calls;
  errors::Error err = ParseEntries(in, [&](const std::string& name, const std::string& value) {
    calls.emplace_back(name, value);
    return name == "region" ? rejected : errors::Error();
  });
  EXPECT_TRUE(errors::Is(err, rejected));
  EXPECT_EQ(err.Message(), rejected.Message());
  EXPECT_EQ(calls, (Calls{{"token", "a"}, {"region", "x"}}));
}

// A conversion error surfaces only when its entry is reached, so the entry before it has already
// been set and the entry after it has not.
TEST(ParseEntries, ConversionErrorComesAfterEarlierEntriesWereSet) {
  Result r = Read("token: a\nurl:\nverbose: true\n");
  EXPECT_EQ(r.calls, (Calls{{"token", "a"}}));
  EXPECT_EQ(r.error, kP + "couldn't convert \"\" (type <nil>) to string");
}

// The test requires that an ifstream on a directory opens, so the failure appears only on reading,
// and it must be reported as a read error rather than as empty input.
TEST(ParseEntries, DirectoryInputSaysSo) {
  std::filesystem::path dir = std::filesystem::temp_directory_path();
  std::ifstream in(dir);
  ASSERT_TRUE(in.is_open());
  errors::Error err =
      ParseEntries(in, [](const std::string&, const std::string&) { return errors::Error(); });
  EXPECT_EQ(err.Message(), kP + "yaml: read error: is a directory");
}

TEST(ParseEntries, StreamThatThrowsBecomesAnError) {
  std::filesystem::path dir = std::filesystem::temp_directory_path();
  std::ifstream in(dir);
  // With badbit exceptions on, the failed read throws instead of setting a flag; ParseEntries must
  // turn that into the same message as the non-throwing case.
  in.exceptions(std::ios::badbit);
  errors::Error err =
      ParseEntries(in, [](const std::string&, const std::string&) { return errors::Error(); });
  EXPECT_EQ(err.Message(), kP + "yaml: read error: is a directory");
}

TEST(ParseEntries, LongRejectedValuesAreShortenedInTheMessage) {
  // The rendered value is cut to its first 200 characters plus "...": "{k: " is 4 characters, and
  // 196 x's fill the rest.
  Result r = Read("token: {k: " + std::string(5000, 'x') + "}");
  EXPECT_EQ(r.error, kP + "couldn't convert \"{k: " + std::string(196, 'x') + "...\" (type map) to string");
}

// Aliases of aliases describe an exponentially large value in a few lines;
// the reader must neither expand it nor spend long describing it.
TEST(ParseEntries, BillionLaughsIsRejectedWithoutExpanding) {
  // Each level i is ten aliases to level i-1, so a1 describes 100 strings and a30 describes 10^31.
  std::string yaml = "a0: &a0 [lol, lol, lol, lol, lol, lol, lol, lol, lol, lol]\n";
  for (int i = 1; i <= 30; ++i) {
    std::string prev = "*a" + std::to_string(i - 1);
    yaml += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [";
    for (int k = 0; k < 10; ++k) yaml += (k ? ", " : "") + prev;
    yaml += "]\n";
  }
  Result r = Read(yaml);
  ASSERT_EQ(r.calls.size(), 10u);  // a0 is fine, a1 holds sequences
  EXPECT_EQ(r.error.rfind(kP + "couldn't convert \"[lol, lol", 0), 0u) << r.error;
  // The message starts with the rendered a1 value, and staying under 300 characters shows that the
  // 200-character cut was applied.
  EXPECT_LT(r.error.size(), 300u);
}

TEST(ParseEntries, DeepNestingIsRejected) {
  // A hundred thousand nested brackets on one line must stop at the 64-level limit.
  Result deep = Read("token: " + std::string(100000, '[') + std::string(100000, ']'));
  EXPECT_EQ(deep.error, kP + "yaml: line 1: values nested deeper than 64 levels");

  // Aliases must not stack nesting beyond the limit either.
  std::string yaml;
  for (int i = 0; i < 200; ++i) {
    std::string inner = i == 0 ? "x" : "*n" + std::to_string(i - 1);
    yaml += "n" + std::to_string(i) + ": &n" + std::to_string(i) + " " + std::string(40, '[') + inner +
            std::string(40, ']') + "\n";
  }
  Result stacked = Read(yaml);
  EXPECT_EQ(stacked.error, kP + "yaml: line 2: values nested deeper than 64 levels");
}

}  // namespace
}  // namespace yaml
