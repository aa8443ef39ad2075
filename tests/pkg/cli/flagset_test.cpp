/*
 * Tests cli::FlagSet, which binds bool, string, int64 and duration flags to caller variables and
 * sets each variable to its default when the flag is defined. Parse reads leading arguments as
 * -name, --name, -name=value or "-name value" until "--", a lone "-" or a plain word, and leaves
 * the remainder in Args(). On an error it writes the message line and then calls Usage on its
 * output. With ExitOnError the error comes back as an ExitError with status 2 that still carries
 * the cause. Further tests cover help flags, Given and Set, the ordered registry, and the
 * standard-error default output.
 */
#include "pkg/cli/flagset.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using std::chrono::nanoseconds;
using namespace std::chrono_literals;

// One flag of each kind, with the values the flags hold afterwards.
struct Vars {
  bool verbose = false;
  std::string token;
  std::int64_t count = 0;
  nanoseconds wait{0};
};

// vars and rest are checked only when message is empty.
struct ParseCase {
  std::string label;
  std::vector<std::string> args;
  // Expected on success:
  Vars vars;
  std::vector<std::string> rest;
  // Expected on failure (empty: success). Output is the message line, then the usage text.
  std::string message;
};

class FlagSetParse : public testing::TestWithParam<ParseCase> {};

// Usage is replaced by a marker line so that a failure's output is exactly the message, a newline,
// and "<usage>".
TEST_P(FlagSetParse, GivesValuesOrTheExactMessage) {
  const ParseCase& c = GetParam();
  std::ostringstream out;
  Vars v;
  cli::FlagSet fs("orv", cli::ErrorHandling::ContinueOnError, &out);
  fs.BoolVar(&v.verbose, "verbose", false, "verbose output");
  fs.StringVar(&v.token, "token", "", "the token");
  fs.Int64Var(&v.count, "count", 1, "how many");
  fs.DurationVar(&v.wait, "wait", 1min, "how long");
  fs.Usage = [&] { out << "<usage>\n"; };

  const errors::Error err = fs.Parse(c.args);
  if (c.message.empty()) {
    ASSERT_FALSE(err) << err.Message();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(v.verbose, c.vars.verbose);
    EXPECT_EQ(v.token, c.vars.token);
    EXPECT_EQ(v.count, c.vars.count);
    EXPECT_EQ(v.wait, c.vars.wait);
    EXPECT_EQ(fs.Args(), c.rest);
  } else {
    ASSERT_TRUE(err);
    EXPECT_EQ(err.Message(), c.message);
    EXPECT_EQ(out.str(), c.message + "\n<usage>\n");
  }
}

// Starts from the same defaults the test defines (false, "", 1, 1min), because flags not given
// keep their defaults.
Vars with(std::function<void(Vars&)> f) {
  Vars v{false, "", 1, 1min};
  f(v);
  return v;
}
const Vars kDefaults = with([](Vars&) {});

// In "BoolDoesNotTakeNextArgument", a bare bool flag never takes the next word, so "false" becomes
// the first positional argument. A string flag takes the next word even when it looks like a flag.
// In "IntegerBases", 0x1F reads as 31. In "IntegerDuration", 1h30m becomes 90min.
// 9223372036854775808 is one past the int64 maximum, and "--nope=1" is reported with one dash and
// without its value.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlagSetParse,
    testing::Values(
        ParseCase{"Empty", {}, kDefaults, {}, ""},
        ParseCase{"BoolAlone", {"-verbose"}, with([](Vars& v) { v.verbose = true; }), {}, ""},
        ParseCase{"DoubleDash",
                  {"--verbose", "--token", "t"},
                  with([](Vars& v) { v.verbose = true, v.token = "t"; }),
                  {},
                  ""},
        ParseCase{"BoolDoesNotTakeNextArgument",
                  {"-verbose", "false"},
                  with([](Vars& v) { v.verbose = true; }),
                  {"false"},
                  ""},
        ParseCase{"BoolWithValue",
                  {"-verbose=T", "-verbose=0", "-verbose=True"},
                  with([](Vars& v) { v.verbose = true; }),
                  {},
                  ""},
        ParseCase{"BoolFalseWords", {"-verbose", "-verbose=FALSE"}, kDefaults, {}, ""},
        ParseCase{"TextNextArgumentWhateverItLooksLike",
                  {"-token", "-verbose"},
                  with([](Vars& v) { v.token = "-verbose"; }),
                  {},
                  ""},
        ParseCase{"TextSplitAtFirstEquals", {"-token=a=b"}, with([](Vars& v) { v.token = "a=b"; }), {}, ""},
        ParseCase{"TextEmptyAfterEquals", {"-token="}, kDefaults, {}, ""},
        ParseCase{"LastValueWins",
                  {"-token", "a", "-token=b", "-count", "5", "-count", "7"},
                  with([](Vars& v) { v.token = "b", v.count = 7; }),
                  {},
                  ""},
        ParseCase{
            "DoubleDashEndsFlagsAndIsDropped", {"--", "-verbose", "x"}, kDefaults, {"-verbose", "x"}, ""},
        ParseCase{"FirstWordEndsFlags", {"cluster", "-verbose"}, kDefaults, {"cluster", "-verbose"}, ""},
        ParseCase{"LoneDashIsAWord", {"-", "-verbose"}, kDefaults, {"-", "-verbose"}, ""},
        ParseCase{"IntegerBases", {"-count=0x1F"}, with([](Vars& v) { v.count = 31; }), {}, ""},
        ParseCase{"IntegerDuration",
                  {"-count", "-12", "-wait", "1h30m"},
                  with([](Vars& v) { v.count = -12, v.wait = 90min; }),
                  {},
                  ""},
        ParseCase{"BadSyntaxTripleDash", {"---verbose"}, {}, {}, "bad flag syntax: ---verbose"},
        ParseCase{"BadSyntaxEquals", {"-=x"}, {}, {}, "bad flag syntax: -=x"},
        ParseCase{"BadSyntaxDoubleDashEquals", {"--=x"}, {}, {}, "bad flag syntax: --=x"},
        ParseCase{"Undefined", {"-x"}, {}, {}, "flag provided but not defined: -x"},
        ParseCase{"UndefinedWithValue", {"--nope=1"}, {}, {}, "flag provided but not defined: -nope"},
        ParseCase{"NeedsArgument", {"-token"}, {}, {}, "flag needs an argument: -token"},
        ParseCase{"BadBoolean",
                  {"-verbose=maybe"},
                  {},
                  {},
                  "invalid boolean value \"maybe\" for -verbose: parse error"},
        ParseCase{"BadBooleanQuoted",
                  {"-verbose=a\"b\n"},
                  {},
                  {},
                  "invalid boolean value \"a\\\"b\\n\" for -verbose: parse error"},
        ParseCase{
            "EmptyBoolean", {"-verbose="}, {}, {}, "invalid boolean value \"\" for -verbose: parse error"},
        ParseCase{"IntegerOutOfRange",
                  {"-count", "9223372036854775808"},
                  {},
                  {},
                  "invalid value \"9223372036854775808\" for flag -count: value out of range"},
        ParseCase{"IntegerNotANumber",
                  {"-count=12a"},
                  {},
                  {},
                  "invalid value \"12a\" for flag -count: parse error"},
        ParseCase{"DurationWithoutUnit",
                  {"-wait", "90"},
                  {},
                  {},
                  "invalid value \"90\" for flag -wait: parse error"},
        ParseCase{"ErrorStopsAtFirstBadFlag", {"-x", "-y"}, {}, {}, "flag provided but not defined: -x"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.label; });

// Parsing stops at the help flag, so the later "-token u" is never applied. Only the usage is
// printed, with no message line before it.
TEST(FlagSet, HelpPrintsOnlyTheUsageAndReturnsTheHelpError) {
  for (const std::string arg : {"-h", "-help", "--h", "--help"}) {
    std::ostringstream out;
    std::string token;
    cli::FlagSet fs("orv", cli::ErrorHandling::ContinueOnError, &out);
    fs.StringVar(&token, "token", "", "the token");
    fs.Usage = [&] { out << "<usage>\n"; };
    const errors::Error err = fs.Parse({"-token", "t", arg, "-token", "u"});
    EXPECT_TRUE(errors::Is(err, cli::ErrHelp())) << arg;
    EXPECT_EQ(err.Message(), "flag: help requested");
    EXPECT_EQ(out.str(), "<usage>\n") << arg;
    EXPECT_EQ(token, "t") << "parsing stops at " << arg;
  }
}

// Defining a flag named h takes it over, so -h sets that bool instead of asking for help.
TEST(FlagSet, DefinedHelpFlagIsAnOrdinaryFlag) {
  bool h = false;
  cli::FlagSet fs("orv", cli::ErrorHandling::ContinueOnError);
  fs.BoolVar(&h, "h", false, "own h");
  EXPECT_FALSE(fs.Parse({"-h"}));
  EXPECT_TRUE(h);
}

// One FlagSet is parsed several times. The ExitError's message is its cause, and errors::Is still
// finds the help error through it.
TEST(FlagSet, ExitOnErrorReturnsStatusTwoCarryingTheCause) {
  std::ostringstream out;
  cli::FlagSet fs("orv", cli::ErrorHandling::ExitOnError, &out);
  for (const auto& [args, cause] : std::vector<std::pair<std::vector<std::string>, std::string>>{
           {{"-x"}, "flag provided but not defined: -x"}, {{"-help"}, "flag: help requested"}}) {
    const errors::Error err = fs.Parse(args);
    const auto* exit = errors::As<cli::ExitError>(err);
    ASSERT_NE(exit, nullptr) << cause;
    EXPECT_EQ(exit->Code, 2);
    EXPECT_EQ(err.Message(), cause);
  }
  EXPECT_TRUE(errors::Is(fs.Parse({"-h"}), cli::ErrHelp()));
}

// Given is true only after Parse or Set stored a value. "-verbose" follows the word "word", so it
// is positional and never parsed.
TEST(FlagSet, GivenTracksParseAndSetButNotDefinition) {
  bool verbose = false;
  std::string token, url;
  cli::FlagSet fs("orv", cli::ErrorHandling::ContinueOnError);
  fs.BoolVar(&verbose, "verbose", false, "v");
  fs.StringVar(&token, "token", "", "t");
  fs.StringVar(&url, "url", "https://x", "u");
  EXPECT_EQ(url, "https://x") << "defining sets the variable to the default";
  ASSERT_FALSE(fs.Parse({"-token", "t", "word", "-verbose"}));
  EXPECT_TRUE(fs.Given("token"));
  EXPECT_FALSE(fs.Given("verbose"));
  EXPECT_FALSE(fs.Given("url"));
  EXPECT_FALSE(fs.Set("url", "https://y"));
  EXPECT_TRUE(fs.Given("url"));
  EXPECT_EQ(url, "https://y");
  EXPECT_EQ(fs.Set("nope", "1").Message(), "no such flag -nope");
  // "yes" is not among the accepted boolean spellings, so Set fails and the flag is not marked as
  // given.
  EXPECT_EQ(fs.Set("verbose", "yes").Message(), "parse error");
  EXPECT_FALSE(fs.Given("verbose")) << "a rejected value does not count as given";
}

TEST(FlagSet, RegistryKeepsDefaultTextsInBothOrders) {
  bool b = true;
  std::string s;
  std::int64_t i = 0;
  nanoseconds d{0};
  cli::FlagSet fs("orv x", cli::ErrorHandling::ContinueOnError);
  fs.StringVar(&s, "zeta", "", "text");
  fs.DurationVar(&d, "delay", 60s, "wait");
  fs.Int64Var(&i, "node-count", 1, "nodes");
  fs.BoolVar(&b, "active", true, "only active");
  ASSERT_FALSE(fs.Parse({"-zeta=changed"}));

  std::vector<std::string> defined, sorted, defaults;
  for (const cli::Flag* f : fs.Defined()) defined.push_back(f->Name);
  for (const cli::Flag* f : fs.Sorted()) sorted.push_back(f->Name), defaults.push_back(f->DefValue);
  // Defined keeps definition order and Sorted orders by name. DefValue is the default's text, such
  // as 60s shown as "1m0s", and parsing -zeta=changed leaves it as "".
  EXPECT_EQ(defined, (std::vector<std::string>{"zeta", "delay", "node-count", "active"}));
  EXPECT_EQ(sorted, (std::vector<std::string>{"active", "delay", "node-count", "zeta"}));
  EXPECT_EQ(defaults, (std::vector<std::string>{"true", "1m0s", "1", ""}));
  EXPECT_EQ(fs.Lookup("delay")->Usage, "wait");
  EXPECT_EQ(fs.Lookup("missing"), nullptr);
}

// Passing no output stream makes Output() return std::cerr until SetOutput supplies another.
TEST(FlagSet, NullOutputMeansStandardError) {
  cli::FlagSet fs("orv", cli::ErrorHandling::ExitOnError);
  EXPECT_EQ(&fs.Output(), &std::cerr);
  std::ostringstream out;
  fs.SetOutput(&out);
  EXPECT_EQ(&fs.Output(), &out);
}

}  // namespace
