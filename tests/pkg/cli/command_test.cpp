/*
 * Tests cli::Command trees. Parse walks the argument words, selects subcommands by name without
 * regard to case, and parses each level's FlagSet into shared variables. Run then calls the Exec
 * of the selected command. The Tree fixture gives every node an Exec that records its name and
 * positional arguments, and a usage text naming its flag set, so each case can check which command
 * ran and what was printed. Other tests cover these paths: flag errors that become an ExitError
 * with status 2, help printed only when an action returns the help error, Run before Parse, a
 * second Parse, and environment sources applied at the root.
 */
#include "pkg/cli/command.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A small tree: root -> {version, cluster -> {describe}} with one shared token
// flag on every level and an own flag on describe.
struct Tree {
  // Every flag set writes here, so a test can compare the whole printed text, message lines and
  // help together.
  std::ostringstream out;
  // One string bound to the token flag of all four levels, so whichever level parses -token last
  // decides its value.
  std::string token;
  std::string clusterId;
  std::vector<std::string> ranWith;
  // Stays empty until an Exec runs; the root's own name is also "".
  std::string ran;
  // Default-constructed, so describe succeeds unless a test sets an error here.
  errors::Error describeResult;
  std::shared_ptr<cli::Command> root, version, cluster, describe;

  std::shared_ptr<cli::Command> node(const std::string& name, const std::string& flagSetName) {
    auto c = std::make_shared<cli::Command>();
    c->Name = name;
    c->Flags = std::make_shared<cli::FlagSet>(flagSetName, cli::ErrorHandling::ExitOnError, &out);
    c->UsageFunc = [](const cli::Command& cmd) { return "help of " + cmd.Flags->Name(); };
    // The lambda captures this, so a Tree must stay at its address for as long as its commands can
    // run. Every action except describe returns the help error, which makes Run print that
    // command's help.
    c->Exec = [this, name](const context::Context&, const std::vector<std::string>& args) {
      ran = name;
      ranWith = args;
      return name == "describe" ? describeResult : cli::ErrHelp();
    };
    return c;
  }

  Tree() {
    root = node("", "orv");
    version = node("version", "orv version");
    cluster = node("cluster", "orv cluster");
    describe = node("describe", "orv cluster describe");
    describe->Flags->StringVar(&clusterId, "cluster-id", "", "id");
    // Binds the same token variable on each level's own flag set, so each level can take -token.
    for (auto* c : {&root, &version, &cluster, &describe})
      (*c)->Flags->StringVar(&token, "token", "", "GLOBAL t");
    cluster->Subcommands = {describe};
    root->Subcommands = {version, cluster};
  }
};

struct SelectCase {
  std::string label;
  std::vector<std::string> args;
  std::string ran;                      // name of the action that ran ("" for the root)
  std::vector<std::string> positional;  // what it was given
  std::string token;
  bool help;  // the run ends with the help error and the help text
};

class CommandSelect : public testing::TestWithParam<SelectCase> {};

// The help branch follows Selected() from the root until a command selects itself. That leaf is
// the one whose help text must be the only output.
TEST_P(CommandSelect, ParseSelectsOneCommandAndRunRunsIt) {
  const SelectCase& c = GetParam();
  Tree t;
  ASSERT_FALSE(t.root->Parse(c.args));
  const errors::Error err = t.root->Run(context::Background());
  EXPECT_EQ(t.ran, c.ran);
  EXPECT_EQ(t.ranWith, c.positional);
  EXPECT_EQ(t.token, c.token);
  if (c.help) {
    EXPECT_TRUE(errors::Is(err, cli::ErrHelp()));
    const cli::Command* selected = t.root.get();
    while (selected->Selected() != selected) selected = selected->Selected();
    EXPECT_EQ(t.out.str(), "help of " + selected->Flags->Name() + "\n");
  } else {
    EXPECT_FALSE(err);
    EXPECT_EQ(t.out.str(), "");
  }
}

// Selection rules shown below: an unknown word stays with the current command as a positional
// argument, "--" ends flags but a later word still selects a subcommand, flags after the first
// positional word are passed through, and the deepest or last -token wins. In "DeeperFlagWins",
// the root sets a, then describe's own flag set sets b.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandSelect,
    testing::Values(
        SelectCase{"NothingSelectsRoot", {}, "", {}, "", true},
        SelectCase{"UnknownWordStaysWithRoot", {"foo", "bar"}, "", {"foo", "bar"}, "", true},
        SelectCase{"UpperCaseSelects", {"CLUSTER", "DESCRIBE"}, "describe", {}, "", false},
        SelectCase{"MixedCaseSelects", {"Cluster", "dEsCrIbE"}, "describe", {}, "", false},
        SelectCase{"GroupWithoutWord", {"cluster"}, "cluster", {}, "", true},
        SelectCase{"GroupWithUnknownWord", {"cluster", "foo"}, "cluster", {"foo"}, "", true},
        SelectCase{"DoubleDashThenGroup", {"--", "cluster"}, "cluster", {}, "", true},
        SelectCase{"DoubleDashAlone", {"--"}, "", {}, "", true},
        SelectCase{"DeeperFlagWins",
                   {"-token", "a", "cluster", "describe", "-token", "b"},
                   "describe",
                   {},
                   "b",
                   false},
        SelectCase{"LastFlagAtOneLevelWins",
                   {"cluster", "-token", "a", "-token", "c", "describe"},
                   "describe",
                   {},
                   "c",
                   false},
        SelectCase{"FlagsAfterPositionalWordArePositional",
                   {"cluster", "describe", "extra", "-token", "x"},
                   "describe",
                   {"extra", "-token", "x"},
                   "",
                   false},
        SelectCase{
            "ExtraWordsGoToLeaf", {"version", "extra", "words"}, "version", {"extra", "words"}, "", true}),
    [](const testing::TestParamInfo<SelectCase>& info) { return info.param.label; });

// A flag error prints its message line and then the help of the level where it occurred; a help
// flag prints only that help. With "-h -x", parsing stops at -h, so -x is never reported.
TEST(Command, FlagErrorAtAnyLevelPrintsMessageAndThatCommandsHelp) {
  const std::vector<std::tuple<std::vector<std::string>, std::string>> cases = {
      {{"-x"}, "flag provided but not defined: -x\nhelp of orv\n"},
      {{"cluster", "-token"}, "flag needs an argument: -token\nhelp of orv cluster\n"},
      {{"cluster", "describe", "--help"}, "help of orv cluster describe\n"},
      {{"cluster", "describe", "-h", "-x"}, "help of orv cluster describe\n"},
  };
  for (const auto& [args, output] : cases) {
    Tree t;
    const errors::Error err = t.root->Parse(args);
    const auto* exit = errors::As<cli::ExitError>(err);
    ASSERT_NE(exit, nullptr) << output;
    EXPECT_EQ(exit->Code, 2);
    EXPECT_EQ(t.out.str(), output);
  }
}

// A wrapped help error keeps the wrapper's message for the caller, yet still prints describe's
// help; any other action error prints nothing.
TEST(Command, ActionErrorsPrintHelpOnlyForTheHelpError) {
  Tree t;
  t.describeResult = errors::Wrap(cli::ErrHelp(), "missing parameters");
  ASSERT_FALSE(t.root->Parse({"cluster", "describe"}));
  EXPECT_EQ(t.root->Run(context::Background()).Message(), "missing parameters");
  EXPECT_EQ(t.out.str(), "help of orv cluster describe\n");

  Tree u;
  u.describeResult = errors::New("service says no");
  ASSERT_FALSE(u.root->Parse({"cluster", "describe"}));
  EXPECT_EQ(u.root->Run(context::Background()).Message(), "service says no");
  EXPECT_EQ(u.out.str(), "");
}

// After one successful Parse, a second call returns no error even for the undefined -x. The
// selection and the -cluster-id value from the first call stay, so describe runs with c1.
TEST(Command, RunBeforeParseFailsAndSecondParseDoesNothing) {
  Tree t;
  EXPECT_EQ(t.root->Run(context::Background()).Message(), "command tree is unparsed, can't run");
  ASSERT_FALSE(t.root->Parse({"cluster", "describe", "-cluster-id", "c1"}));
  ASSERT_FALSE(t.root->Parse({"version", "-x"}));
  EXPECT_FALSE(t.root->Run(context::Background()));
  EXPECT_EQ(t.ran, "describe");
  EXPECT_EQ(t.clusterId, "c1");
}

// The ORV_TOKEN lookup fills the root's token first, so a -token at describe still overrides it.
// When the root was given -token on the command line, the environment is not read at all, as the
// third case shows.
TEST(Command, SourcesApplyAtTheRootBeforeDeeperFlags) {
  const std::vector<std::tuple<std::vector<std::string>, std::string, bool>> cases = {
      {{"cluster", "describe"}, "env", true},
      {{"cluster", "describe", "-token", "deep"}, "deep", true},
      {{"-token", "top", "cluster", "describe"}, "top", false},
  };
  for (const auto& [args, token, envRead] : cases) {
    Tree t;
    bool read = false;
    cli::Settings s;
    s.EnvVarPrefix = "ORV";
    s.LookupEnv = [&](const std::string& name) -> std::optional<std::string> {
      read = read || name == "ORV_TOKEN";
      return name == "ORV_TOKEN" ? std::optional<std::string>("env") : std::nullopt;
    };
    t.root->Sources = s;
    ASSERT_FALSE(t.root->Parse(args));
    EXPECT_EQ(t.token, token);
    EXPECT_EQ(read, envRead);
  }
}

TEST(Command, SourceFailureEndsParseBeforeSubcommands) {
  Tree t;
  cli::Settings s;
  s.EnvVarPrefix = "ORV";
  s.LookupEnv = [](const std::string& name) -> std::optional<std::string> {
    return name == "ORV_TOKEN" ? std::optional<std::string>("x") : std::nullopt;
  };
  bool f = false;
  t.root->Flags->BoolVar(&f, "flag", false, "f");
  s.LookupEnv = [](const std::string& name) -> std::optional<std::string> {
    return name == "ORV_FLAG" ? std::optional<std::string>("nope") : std::nullopt;
  };
  t.root->Sources = s;
  // The bad boolean from ORV_FLAG ends Parse at the root, so the undefined -x at the cluster level
  // is never reached. The result is a plain error, not an ExitError.
  const errors::Error err = t.root->Parse({"cluster", "-x"});
  EXPECT_EQ(err.Message(),
            "error parsing env vars: error setting flag \"flag\" from env var \"ORV_FLAG\": parse error");
  EXPECT_EQ(errors::As<cli::ExitError>(err), nullptr);
  EXPECT_EQ(t.out.str(), "") << "the cluster flags were never parsed";
}

}  // namespace
