/*
 * Checks UsageFunc, the help renderer on the shared Config, and the two helpers it uses. A help is
 * a USAGE block with ShortUsage or else Name, the LongHelp, a SUBCOMMANDS list in the order
 * attached, a FLAGS table of the command's own flags and a GLOBAL FLAGS table of flags whose usage
 * holds GLOBAL. Each table is aligned on its own and its rows are padded with trailing spaces.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "pkg/commands/cluster/cluster.h"
#include "pkg/commands/environment/environment.h"
#include "pkg/commands/license/license.h"
#include "pkg/commands/root/root.h"
#include "pkg/commands/version/version.h"

namespace {

using namespace std::chrono_literals;

// Same bytes as resourcetest::kGlobalFlags; both describe the same rendered output.
const char kGlobalFlags[] =
    "GLOBAL FLAGS\n"
    "  -client-id   The ID of the client.                                          \n"
    "  -token       The token to call the service API.                             \n"
    "  -url         The URL of the service API. (Default: https://api.ombrix.com)  \n"
    "  -verbose     Log verbose output. (Default: false)";  // trailing fill trimmed at the very end

// A root whose credentials path cannot matter: the renderer reads only the command.
struct Fixture {
  std::ostringstream out;
  std::shared_ptr<cli::Command> root;
  std::shared_ptr<root::Config> cfg;
  // New is given no location, and everything it writes goes to out, the stream the commands built
  // in each test also share.
  Fixture() { std::tie(root, cfg) = root::New("orv", "orv", nullptr, out); }
};

// Subcommands appear in attachment order, not sorted, with names padded to the longest,
// environment, plus two spaces; the root's flag set has no own flags, so only GLOBAL FLAGS
// follows.
TEST(UsageFunc, RootListsSubcommandsInOrderAndOnlyGlobalFlags) {
  Fixture f;
  auto configure = std::make_shared<cli::Command>();  // stands in for the configure command
  configure->Name = "configure";
  configure->ShortHelp = "Configures the local machine to manage the managed service";
  // Version, commit and build date, in that order.
  f.root->Subcommands = {version::New(f.cfg, f.out, {"v1.1.0", "abc1234", "2020-08-06T21:56:19+0000"}),
                         environment::New(f.cfg, f.out), cluster::New(f.cfg, f.out), configure,
                         license::New(f.cfg, f.out)};
  EXPECT_EQ(f.cfg->UsageFunc(*f.root),
            "USAGE\n"
            "  orv <subcommand> [args]\n"
            "\n"
            "  The available commands to manage data warehouse resources are listed below.\n"
            "\n"
            "SUBCOMMANDS\n"
            "  version      Displays the version of this data warehousing tool\n"
            "  environment  Manages the environments\n"
            "  cluster      Manage the managed service clusters\n"
            "  configure    Configures the local machine to manage the managed service\n"
            "  license      Manage the managed service licenses\n"
            "\n" +
                std::string(kGlobalFlags));
}

// A group with no attached leaves shows no SUBCOMMANDS block, and its LongHelp keeps the space
// after actual.
TEST(UsageFunc, GroupsKeepTheirLongHelpsUnchanged) {
  Fixture f;
  auto license = license::New(f.cfg, f.out);
  EXPECT_EQ(f.cfg->UsageFunc(*license),
            "USAGE\n"
            "  orv license <subcommand> [flags]\n"
            "\n"
            "  This command is used to manage the managed service licenses. i.e. actual \n"
            "  data warehouse cluster license.\n"
            "\n" +
                std::string(kGlobalFlags));
  auto environment = environment::New(f.cfg, f.out);
  const std::string help = f.cfg->UsageFunc(*environment);
  EXPECT_EQ(help.find("USAGE\n  orv environment <subcommand> [flags]\n\n"
                      "  This command is used to manage the environments.\n\n"),
            0u);
  // The environment group's paragraph introducing its subcommands sits directly before the global
  // flags.
  EXPECT_NE(
      help.find("\n\n  The environment command has subcommands. These subcommands are described below.\n\n"
                "GLOBAL FLAGS\n"),
      std::string::npos);
}

// Rows are sorted by name, protected before wait though declared after it. The flag column is the
// longest name plus three spaces, and each usage gains a period, a default unless it is empty, and
// padding to the longest text plus two spaces; durations print as 1m0s. The global flags
// registered on the same set go to their own table with its own widths.
TEST(UsageFunc, LeafShowsOwnFlagsBeforeGlobalFlagsEachTableAlignedByItself) {
  Fixture f;
  std::string name;
  std::int64_t nodes;
  bool isProtected;
  std::chrono::nanoseconds wait;
  cli::Command leaf;
  leaf.Name = "create";
  leaf.ShortUsage = "orv cluster create [flags]";
  leaf.LongHelp = "  Creates a cluster.";
  leaf.Flags = std::make_shared<cli::FlagSet>("orv cluster create", cli::ErrorHandling::ExitOnError, &f.out);
  leaf.Flags->StringVar(&name, "name", "", "The name of the cluster");
  leaf.Flags->Int64Var(&nodes, "node-count", 1, "Number of nodes");
  leaf.Flags->DurationVar(&wait, "wait", 60s, "How long to wait");
  leaf.Flags->BoolVar(&isProtected, "protected", true, "Protect from deletion");
  f.cfg->RegisterFlags(*leaf.Flags);
  EXPECT_EQ(f.cfg->UsageFunc(leaf),
            "USAGE\n"
            "  orv cluster create [flags]\n"
            "\n"
            "  Creates a cluster.\n"
            "\n"
            "FLAGS\n"
            "  -name         The name of the cluster.                \n"
            "  -node-count   Number of nodes. (Default: 1)           \n"
            "  -protected    Protect from deletion. (Default: true)  \n"
            "  -wait         How long to wait. (Default: 1m0s)       \n"
            "\n" +
                std::string(kGlobalFlags));
}

// Without ShortUsage the Name fills the USAGE line; the LongHelp's own final line feed adds a
// second blank line, and with no own flags the FLAGS block is left out.
TEST(UsageFunc, NameStandsInForShortUsageAndLongHelpIsNotTrimmedInside) {
  Fixture f;
  cli::Command c;
  c.Name = "thing";
  c.LongHelp = "  Line one.\n";
  c.Flags = std::make_shared<cli::FlagSet>("orv thing", cli::ErrorHandling::ExitOnError, &f.out);
  bool b;
  // Its usage contains GLOBAL, so it is listed as global and the word with its following space is
  // dropped.
  c.Flags->BoolVar(&b, "x", false, "An own flag marked GLOBAL later");
  EXPECT_EQ(f.cfg->UsageFunc(c),
            "USAGE\n"
            "  thing\n"
            "\n"
            "  Line one.\n"
            "\n"
            "\n"
            "GLOBAL FLAGS\n"
            "  -x   An own flag marked later. (Default: false)");
}

// Each GLOBAL followed by a space is removed while GLOBALz stays, though the matcher below counts
// GLOBALLY as global; the empty default of -b is not shown, while dflt is.
TEST(UsageFunc, DefaultsShownOnlyWhenNotEmptyAndGlobalMarkerRemovedEverywhere) {
  Fixture f;
  cli::Command c;
  c.ShortUsage = "orv t";
  c.Flags = std::make_shared<cli::FlagSet>("orv t", cli::ErrorHandling::ExitOnError, &f.out);
  std::string a, b;
  c.Flags->StringVar(&a, "b", "", "GLOBAL x GLOBAL y GLOBALz");
  c.Flags->StringVar(&b, "a", "dflt", "own");
  EXPECT_EQ(f.cfg->UsageFunc(c),
            "USAGE\n"
            "  orv t\n"
            "\n"
            "FLAGS\n"
            "  -a   own. (Default: dflt)  \n"
            "\n"
            "GLOBAL FLAGS\n"
            "  -b   x y GLOBALz.");
}

// The matcher is a case-sensitive search for GLOBAL anywhere in the usage; countFlags returns own
// and global counts, here one own flag plus the four registered ones, and none of its own on the
// root.
TEST(GlobalFlags, MatcherAndCounts) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"GLOBAL The token", true},
      {"The GLOBAL token", true},
      {"GLOBALLY", true},
      {"global", false},
      {"", false},
      {"GLOBA L", false},
  };
  for (const auto& [usage, global] : cases) EXPECT_EQ(root::globalFlagMatcher(usage), global) << usage;

  Fixture f;
  cli::FlagSet fs("x", cli::ErrorHandling::ContinueOnError);
  std::string s;
  fs.StringVar(&s, "own", "", "mine");
  f.cfg->RegisterFlags(fs);
  EXPECT_EQ(root::countFlags(fs), std::make_pair(1, 4));
  EXPECT_EQ(root::countFlags(*f.root->Flags), std::make_pair(0, 4));
}

}  // namespace
