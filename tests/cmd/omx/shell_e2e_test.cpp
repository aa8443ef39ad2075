// The built orv as a user runs it: argument vectors, HOME, ORV_ variables and
// the credentials file in, standard output, standard error and exit status out.

#include <gtest/gtest.h>

#include <filesystem>

#include "cmd/omx/build_info.h"
#include "tests/support/process.h"

namespace {

const std::string kGlobalFlags =
    "GLOBAL FLAGS\n"
    "  -client-id   The ID of the client.                                          \n"
    "  -token       The token to call the service API.                             \n"
    "  -url         The URL of the service API. (Default: https://api.ombrix.com)  \n"
    "  -verbose     Log verbose output. (Default: false)\n";

// The root's help lists the subcommands attached to it, in tree order.
const std::string kRootHelp =
    "USAGE\n"
    "  orv <subcommand> [args]\n"
    "\n"
    "  The available commands to manage data warehouse resources are listed below.\n"
    "\n"
    "SUBCOMMANDS\n"
    "  version      Displays the version of this data warehousing tool\n"
    "  environment  Manages the environments\n"
    "  cluster      Manage the managed service clusters\n"
    "  license      Manage the managed service licenses\n"
    "\n" +
    kGlobalFlags;

const std::string kClusterHelp =
    "USAGE\n"
    "  orv cluster <subcommand> [flags]\n"
    "\n"
    "  This command is used to manage the managed service clusters, i.e. actual data\n"
    "  warehouse clusters.\n"
    "\n" +
    kGlobalFlags;

const std::string kVersionHelp =
    "USAGE\n"
    "  orv version\n"
    "\n"
    "  This command is used to show the version of the data warehouse CLI tool. It\n"
    "  provides information about the location of the executable, what version number\n"
    "  and the build identifier and date.\n"
    "\n" +
    kGlobalFlags;

std::string versionLine(const std::string& argZero) {
  return argZero + " version: v1.1.0, build: " + build_info::kCommit + ", on: 2020-08-06T21:56:19+0000\n";
}

class Orv : public testing::Test {
 protected:
  testsupport::ProcessResult run(std::vector<std::string> args, std::map<std::string, std::string> env = {},
                                 const std::string& argZero = "orv") {
    testsupport::ProcessOptions o;
    o.Program = ORV_BINARY;
    o.Args = {argZero};
    o.Args.insert(o.Args.end(), args.begin(), args.end());
    o.Env = {{"HOME", home.Path()}};
    for (auto& [k, v] : env) o.Env[k] = v;
    auto r = testsupport::RunProcess(o);
    EXPECT_EQ(r.Failure, "");
    return r;
  }
  void credentials(const std::string& content) { home.WriteFile(".orv/credentials", content); }

  testsupport::TempDir home;
};

struct Expect {
  std::string label;
  std::vector<std::string> args;
  std::string out;
  std::string err;
  int status;
};

class OrvOutcomes : public Orv, public testing::WithParamInterface<Expect> {};

TEST_P(OrvOutcomes, StreamsAndStatus) {
  const Expect& e = GetParam();
  auto r = run(e.args);
  EXPECT_EQ(r.Stdout, e.out);
  EXPECT_EQ(r.Stderr, e.err);
  EXPECT_EQ(r.ExitStatus, e.status);
}

const std::string kHelpRequested = "flag: help requested\n";

INSTANTIATE_TEST_SUITE_P(
    Tree, OrvOutcomes,
    testing::Values(Expect{"Alone", {}, kRootHelp, kHelpRequested, 1},
                    Expect{"UnknownWord", {"foo"}, kRootHelp, kHelpRequested, 1},
                    Expect{"DoubleDashAlone", {"--"}, kRootHelp, kHelpRequested, 1},
                    Expect{"Group", {"cluster"}, kClusterHelp, kHelpRequested, 1},
                    Expect{"GroupUpperCase", {"CLUSTER"}, kClusterHelp, kHelpRequested, 1},
                    Expect{"GroupUnknownWord", {"Cluster", "foo"}, kClusterHelp, kHelpRequested, 1},
                    Expect{"DoubleDashThenGroup", {"--", "cluster"}, kClusterHelp, kHelpRequested, 1},
                    Expect{"VerboseThenGroup", {"-verbose", "cluster"}, kClusterHelp, kHelpRequested, 1},
                    Expect{"RootHelp", {"-h"}, kRootHelp, "", 2},
                    Expect{"RootHelpLong", {"-help"}, kRootHelp, "", 2},
                    Expect{"RootHelpDoubleDash", {"--h"}, kRootHelp, "", 2},
                    Expect{"RootHelpDoubleDashLong", {"--help"}, kRootHelp, "", 2},
                    Expect{"GroupHelp", {"cluster", "-h"}, kClusterHelp, "", 2},
                    Expect{"LeafHelp", {"version", "--help"}, kVersionHelp, "", 2},
                    Expect{"Undefined", {"-x"}, "flag provided but not defined: -x\n" + kRootHelp, "", 2},
                    Expect{"UndefinedInGroup",
                           {"cluster", "-x"},
                           "flag provided but not defined: -x\n" + kClusterHelp,
                           "",
                           2},
                    Expect{"UndefinedInLeaf",
                           {"version", "-x"},
                           "flag provided but not defined: -x\n" + kVersionHelp,
                           "",
                           2},
                    Expect{
                        "NeedsArgument", {"-token"}, "flag needs an argument: -token\n" + kRootHelp, "", 2},
                    Expect{"BadBoolean",
                           {"-verbose=maybe"},
                           "invalid boolean value \"maybe\" for -verbose: parse error\n" + kRootHelp,
                           "",
                           2},
                    Expect{"BadSyntax", {"---token"}, "bad flag syntax: ---token\n" + kRootHelp, "", 2}),
    [](const testing::TestParamInfo<Expect>& info) { return info.param.label; });

TEST_F(Orv, VersionPrintsArgumentZeroAsInvoked) {
  for (const std::string& argZero : {std::string("orv"), std::string("./orv"), std::string(ORV_BINARY)}) {
    auto r = run({"version"}, {}, argZero);
    EXPECT_EQ(r.Stdout, versionLine(argZero));
    EXPECT_EQ(r.Stderr, "");
    EXPECT_EQ(r.ExitStatus, 0);
  }
}

TEST_F(Orv, VersionIgnoresExtraWordsAndSettings) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"version", "extra", "words"},
                                             {"version", "-token", "t"},
                                             {"-token", "t", "VERSION", "-url", "x"}}) {
    auto r = run(args, {{"ORV_TOKEN", "env"}, {"ORV_VERBOSE", "true"}});
    EXPECT_EQ(r.Stdout, versionLine("orv"));
    EXPECT_EQ(r.Stderr, "");
    EXPECT_EQ(r.ExitStatus, 0);
  }
}

TEST_F(Orv, SettingsFailuresStopEveryCommandWithStatusOne) {
  struct Case {
    std::string label;
    std::string file;  // empty: none
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"UnknownKey",
       "region: x\n",
       {},
       {"version"},
       "error during Parse: config file flag \"region\" not defined in flag set\n"},
      {"UnknownKeyBeforeGroupHelp",
       "region: x\n",
       {},
       {"cluster", "-h"},
       "error during Parse: config file flag \"region\" not defined in flag set\n"},
      {"QuotedYes",
       "verbose: \"yes\"\n",
       {},
       {"version"},
       "error during Parse: error setting flag \"verbose\" from config file: parse error\n"},
      {"EnvironmentYes",
       "",
       {{"ORV_VERBOSE", "yes"}},
       {"version"},
       "error during Parse: error parsing env vars: error setting flag \"verbose\" from env var "
       "\"ORV_VERBOSE\": "
       "parse error\n"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(home.Path() + "/.orv");
    if (!c.file.empty()) credentials(c.file);
    auto r = run(c.args, c.env);
    EXPECT_EQ(r.Stdout, "") << c.label;
    EXPECT_EQ(r.Stderr, c.err) << c.label;
    EXPECT_EQ(r.ExitStatus, 1) << c.label;
  }
}

TEST_F(Orv, CredentialsPathThatIsADirectory) {
  std::filesystem::create_directories(home.Path() + "/.orv/credentials");
  auto r = run({"version"});
  EXPECT_EQ(r.Stdout, "");
  EXPECT_EQ(r.Stderr, "error during Parse: error parsing YAML config: read " + home.Path() +
                          "/.orv/credentials: is a directory\n");
  EXPECT_EQ(r.ExitStatus, 1);
}

TEST_F(Orv, RootFlagErrorsAndHelpComeBeforeTheCredentialsFile) {
  credentials("region: x\n");
  auto help = run({"-h"});
  EXPECT_EQ(help.Stdout, kRootHelp);
  EXPECT_EQ(help.Stderr, "");
  EXPECT_EQ(help.ExitStatus, 2);
  auto bad = run({"-x", "version"});
  EXPECT_EQ(bad.Stdout, "flag provided but not defined: -x\n" + kRootHelp);
  EXPECT_EQ(bad.ExitStatus, 2);
}

TEST_F(Orv, UsableSettingsRunTheCommand) {
  credentials("# written by hand\ntoken: 0x1F\nverbose: yes\nurl: https://example.test\n");
  auto r = run({"version"}, {{"ORV_TOKEN", "a,,b"}, {"ORV_CLIENT_ID", "c"}, {"ORV_VERBOSE", "1"}});
  EXPECT_EQ(r.Stdout, versionLine("orv"));
  EXPECT_EQ(r.Stderr, "");
  EXPECT_EQ(r.ExitStatus, 0);
}

TEST_F(Orv, WithoutHomeTheProblemIsPrintedFirstAndTheRunGoesOn) {
  testsupport::ProcessOptions o;
  o.Program = ORV_BINARY;
  o.Args = {"orv", "version"};
  auto r = testsupport::RunProcess(o);
  EXPECT_EQ(r.Stdout,
            "Could not retrive the configuration file path: $HOME is not defined\n" + versionLine("orv"));
  EXPECT_EQ(r.Stderr, "");
  EXPECT_EQ(r.ExitStatus, 0);

  o.Args = {"orv"};
  r = testsupport::RunProcess(o);
  EXPECT_EQ(r.Stdout, "Could not retrive the configuration file path: $HOME is not defined\n" + kRootHelp);
  EXPECT_EQ(r.Stderr, kHelpRequested);
  EXPECT_EQ(r.ExitStatus, 1);
}

TEST_F(Orv, NoArgumentsAtAllIsLikeNoWords) {
  testsupport::ProcessOptions o;
  o.Program = ORV_BINARY;
  o.Env = {{"HOME", home.Path()}};
  auto r = testsupport::RunProcess(o);  // not even argument zero
  EXPECT_EQ(r.Stdout, kRootHelp);
  EXPECT_EQ(r.Stderr, kHelpRequested);
  EXPECT_EQ(r.ExitStatus, 1);
}

}  // namespace
