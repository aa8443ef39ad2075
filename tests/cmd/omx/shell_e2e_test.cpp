// The built orv as a user runs it: argument vectors, HOME, ORV_ variables and
// the credentials file in, standard output, standard error and exit status out.

#include <gtest/gtest.h>

#include <filesystem>

#include "cmd/omx/build_info.h"
#include "tests/support/process.h"

namespace {

// Closes every help text, for root, group and leaf alike. The column padding is part of the
// expected bytes: every row but the last ends in trailing spaces.
const std::string kGlobalFlags =
    "GLOBAL FLAGS\n"
    "  -client-id   The ID of the client.                                          \n"
    "  -token       The token to call the service API.                             \n"
    "  -url         The URL of the service API. (Default: https://api.ombrix.com)  \n"
    "  -verbose     Log verbose output. (Default: false)\n";

// Leaf commands are attached to the groups (and configure to the root) as
// they are written, so the exact layout of whole help texts is pinned by the
// renderer's unit tests; here the fixed parts are checked, and every outcome
// is compared with the help text that -h prints for the same command.
const std::string kRootHelpStart =
    "USAGE\n"
    "  orv <subcommand> [args]\n"
    "\n"
    "  The available commands to manage data warehouse resources are listed below.\n"
    "\n"
    "SUBCOMMANDS\n"
    "  version      Displays the version of this data warehousing tool\n"
    "  environment  Manages the environments\n"
    "  cluster      Manage the managed service clusters\n";
// The root help may or may not contain this row, always between the cluster and license rows, so
// both layouts are accepted.
const std::string kConfigureRow =
    "  configure    Configures the local machine to manage the managed service\n";
const std::string kRootHelpEnd =
    "  license      Manage the managed service licenses\n"
    "\n" +
    kGlobalFlags;

const std::string kClusterHelpStart =
    "USAGE\n"
    "  orv cluster <subcommand> [flags]\n"
    "\n"
    "  This command is used to manage the managed service clusters, i.e. actual data\n"
    "  warehouse clusters.\n"
    "\n";

const std::string kVersionHelp =
    "USAGE\n"
    "  orv version\n"
    "\n"
    "  This command is used to show the version of the data warehouse CLI tool. It\n"
    "  provides information about the location of the executable, what version number\n"
    "  and the build identifier and date.\n"
    "\n" +
    kGlobalFlags;

// Version and date are fixed and the commit comes from build_info. Argument zero is echoed exactly
// as invoked.
std::string versionLine(const std::string& argZero) {
  return argZero + " version: v1.1.0, build: " + build_info::kCommit + ", on: 2020-08-06T21:56:19+0000\n";
}

class Orv : public testing::Test {
 protected:
  // The child's environment holds only HOME, pointing at the test's own folder, plus the given
  // variables. The user's real settings and ORV_ variables therefore cannot affect results. An
  // empty Failure asserts that the binary actually started.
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

  // What "orv <words> -h" prints: the command's help text and a line feed, status 2.
  std::string helpOf(std::vector<std::string> words) {
    words.push_back("-h");
    auto r = run(words);
    EXPECT_EQ(r.Stderr, "");
    EXPECT_EQ(r.ExitStatus, 2);
    return r.Stdout;
  }

  // A fresh folder per test, deleted when the test ends, so a credentials file written in one test
  // never reaches another.
  testsupport::TempDir home;
};

// Root help is accepted with or without the configure row. Cluster help is checked only by its
// opening and by a blank line followed by the global flags at its end, leaving the subcommand rows
// unchecked. Group words are matched without regard to case.
TEST_F(Orv, HelpTextsOfRootGroupAndLeaf) {
  const std::string root = helpOf({});
  EXPECT_TRUE(root == kRootHelpStart + kRootHelpEnd || root == kRootHelpStart + kConfigureRow + kRootHelpEnd)
      << root;
  const std::string cluster = helpOf({"cluster"});
  EXPECT_EQ(cluster.rfind(kClusterHelpStart, 0), 0u) << cluster;
  ASSERT_GE(cluster.size(), kGlobalFlags.size() + 2);
  // The two extra characters are the blank line. For example, a 1000-character help and a
  // 300-character flags block compare the last 302 characters.
  EXPECT_EQ(cluster.substr(cluster.size() - kGlobalFlags.size() - 2), "\n\n" + kGlobalFlags) << cluster;
  EXPECT_EQ(helpOf({"version"}), kVersionHelp);
  EXPECT_EQ(helpOf({"Cluster"}), cluster) << "the selected group prints its own help";
}

// err is the exact standard error expected and status the exit status.
struct Expect {
  std::string label;
  std::vector<std::string> args;
  std::string message;              // a flag parser's message line, printed before the help text
  std::vector<std::string> helpOf;  // the command whose help text follows
  std::string err;
  int status;
};

class OrvOutcomes : public Orv, public testing::WithParamInterface<Expect> {};

// The expected help is fetched live from the binary with -h, so each row pins which command's help
// follows the message without copying the text itself.
TEST_P(OrvOutcomes, StreamsAndStatus) {
  const Expect& e = GetParam();
  const std::string help = helpOf(e.helpOf);
  auto r = run(e.args);
  EXPECT_EQ(r.Stdout, e.message + help);
  EXPECT_EQ(r.Stderr, e.err);
  EXPECT_EQ(r.ExitStatus, e.status);
}

// Printed on standard error, with status 1, when the words stop at the root or a group without
// choosing a runnable command.
const std::string kHelpRequested = "flag: help requested\n";
const std::vector<std::string> kRoot = {};
const std::vector<std::string> kCluster = {"cluster"};
const std::vector<std::string> kVersion = {"version"};

// Two families of outcomes are pinned here. Stopping at the root or a group prints that help plus
// the help-requested line on stderr, with status 1. An explicit help flag or a flag parse error
// prints only to stdout, with status 2. In RootHelpAfterGlobalFlag, -h is parsed by the root
// before the group word is seen, so root help results. Test names come from each row's label.
INSTANTIATE_TEST_SUITE_P(
    Tree, OrvOutcomes,
    testing::Values(
        Expect{"Alone", {}, "", kRoot, kHelpRequested, 1},
        Expect{"UnknownWord", {"foo"}, "", kRoot, kHelpRequested, 1},
        Expect{"DoubleDashAlone", {"--"}, "", kRoot, kHelpRequested, 1},
        Expect{"Group", {"cluster"}, "", kCluster, kHelpRequested, 1},
        Expect{"GroupUpperCase", {"CLUSTER"}, "", kCluster, kHelpRequested, 1},
        Expect{"GroupUnknownWord", {"Cluster", "foo"}, "", kCluster, kHelpRequested, 1},
        Expect{"DoubleDashThenGroup", {"--", "cluster"}, "", kCluster, kHelpRequested, 1},
        Expect{"VerboseThenGroup", {"-verbose", "cluster"}, "", kCluster, kHelpRequested, 1},
        Expect{"RootHelpLong", {"-help"}, "", kRoot, "", 2},
        Expect{"RootHelpDoubleDash", {"--h"}, "", kRoot, "", 2},
        Expect{"RootHelpDoubleDashLong", {"--help"}, "", kRoot, "", 2},
        Expect{"RootHelpAfterGlobalFlag", {"-token", "t", "-h", "cluster"}, "", kRoot, "", 2},
        Expect{"GroupHelpLong", {"CLUSTER", "--help"}, "", kCluster, "", 2},
        Expect{"LeafHelp", {"version", "--help"}, "", kVersion, "", 2},
        Expect{"Undefined", {"-x"}, "flag provided but not defined: -x\n", kRoot, "", 2},
        Expect{"UndefinedInGroup", {"cluster", "-x"}, "flag provided but not defined: -x\n", kCluster, "", 2},
        Expect{"UndefinedInLeaf", {"version", "-x"}, "flag provided but not defined: -x\n", kVersion, "", 2},
        Expect{"NeedsArgument", {"-token"}, "flag needs an argument: -token\n", kRoot, "", 2},
        Expect{"NeedsArgumentInLeaf", {"version", "-url"}, "flag needs an argument: -url\n", kVersion, "", 2},
        Expect{"BadBoolean",
               {"-verbose=maybe"},
               "invalid boolean value \"maybe\" for -verbose: parse error\n",
               kRoot,
               "",
               2},
        Expect{"BadSyntax", {"---token"}, "bad flag syntax: ---token\n", kRoot, "", 2}),
    [](const testing::TestParamInfo<Expect>& info) { return info.param.label; });

// Bare name, relative path and absolute path are all echoed back unchanged.
TEST_F(Orv, VersionPrintsArgumentZeroAsInvoked) {
  for (const std::string& argZero : {std::string("orv"), std::string("./orv"), std::string(ORV_BINARY)}) {
    auto r = run({"version"}, {}, argZero);
    EXPECT_EQ(r.Stdout, versionLine(argZero));
    EXPECT_EQ(r.Stderr, "");
    EXPECT_EQ(r.ExitStatus, 0);
  }
}

// Extra words, flag values and ORV_ variables do not change the version output. VERSION in upper
// case still selects the command, and flags after it are accepted.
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

// The credentials file and the ORV_ variables are read before any command runs, even before a
// group's -h. A bad setting ends the run with only the error on stderr and status 1.
TEST_F(Orv, SettingsFailuresStopEveryCommandWithStatusOne) {
  struct Case {
    std::string label;
    std::string file;  // empty: none
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    std::string err;
  };
  // A quoted "yes" is a string the boolean flag rejects, and ORV_VERBOSE=yes is rejected too,
  // while UsableSettingsRunTheCommand shows an unquoted yes in the file being accepted.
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
    // home is shared by the whole loop, so the previous case's file is removed first. An empty
    // file field means no file is written at all.
    std::filesystem::remove_all(home.Path() + "/.orv");
    if (!c.file.empty()) credentials(c.file);
    auto r = run(c.args, c.env);
    EXPECT_EQ(r.Stdout, "") << c.label;
    EXPECT_EQ(r.Stderr, c.err) << c.label;
    EXPECT_EQ(r.ExitStatus, 1) << c.label;
  }
}

TEST_F(Orv, CredentialsPathThatIsADirectory) {
  // A directory where the credentials file is expected is reported as a read error from the YAML
  // step, naming the full path.
  std::filesystem::create_directories(home.Path() + "/.orv/credentials");
  auto r = run({"version"});
  EXPECT_EQ(r.Stdout, "");
  EXPECT_EQ(r.Stderr, "error during Parse: error parsing YAML config: read " + home.Path() +
                          "/.orv/credentials: is a directory\n");
  EXPECT_EQ(r.ExitStatus, 1);
}

// Root flag parsing, including -h, happens before the credentials file is read. The help still
// prints and an undefined flag still gives status 2 instead of the settings error's status 1.
TEST_F(Orv, RootFlagErrorsAndHelpComeBeforeTheCredentialsFile) {
  credentials("region: x\n");
  const std::string rootHelp = helpOf({});
  EXPECT_EQ(rootHelp.rfind(kRootHelpStart, 0), 0u) << "printed despite the bad file";
  auto bad = run({"-x", "version"});
  EXPECT_EQ(bad.Stdout, "flag provided but not defined: -x\n" + rootHelp);
  EXPECT_EQ(bad.ExitStatus, 2);
}

TEST_F(Orv, UsableSettingsRunTheCommand) {
  // A comment, a hex-looking token, an unquoted yes and an ORV_VERBOSE of 1 are all accepted
  // together with ORV_ values for token and client ID.
  credentials("# written by hand\ntoken: 0x1F\nverbose: yes\nurl: https://example.test\n");
  auto r = run({"version"}, {{"ORV_TOKEN", "a,,b"}, {"ORV_CLIENT_ID", "c"}, {"ORV_VERBOSE", "1"}});
  EXPECT_EQ(r.Stdout, versionLine("orv"));
  EXPECT_EQ(r.Stderr, "");
  EXPECT_EQ(r.ExitStatus, 0);
}

// Env is left empty, so HOME is unset. The path problem goes to stdout before anything else and
// the command still runs. With no words, root help and the help-requested line follow as usual.
TEST_F(Orv, WithoutHomeTheProblemIsPrintedFirstAndTheRunGoesOn) {
  const std::string rootHelp = helpOf({});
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
  EXPECT_EQ(r.Stdout, "Could not retrive the configuration file path: $HOME is not defined\n" + rootHelp);
  EXPECT_EQ(r.Stderr, kHelpRequested);
  EXPECT_EQ(r.ExitStatus, 1);
}

TEST_F(Orv, NoArgumentsAtAllIsLikeNoWords) {
  testsupport::ProcessOptions o;
  o.Program = ORV_BINARY;
  o.Env = {{"HOME", home.Path()}};
  // Args is empty, so the program runs with no argument vector at all and still behaves as if
  // given no words.
  auto r = testsupport::RunProcess(o);  // not even argument zero
  EXPECT_EQ(r.Stdout, helpOf({}));
  EXPECT_EQ(r.Stderr, kHelpRequested);
  EXPECT_EQ(r.ExitStatus, 1);
}

}  // namespace
