/*
 * Tests the version subcommand mounted under a root command. The fixture builds the root and its
 * shared config with root::New, makes the version command from that config with a fixed version,
 * build and date, and registers it as the root's only subcommand. Both commands write into one
 * string stream. Each test parses an argument list through the root and then runs it or inspects
 * the result.
 */
#include "pkg/commands/version/version.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

namespace {

struct Fixture {
  std::ostringstream out;
  std::shared_ptr<cli::Command> root, version;
  std::shared_ptr<root::Config> cfg;
  Fixture() {
    std::tie(root, cfg) = root::New("orv", "orv", nullptr, out);
    version = version::New(cfg, out, {"v1.1.0", "abc1234", "2020-08-06T21:56:19+0000"});
    root->Subcommands = {version};
  }
};

TEST(Version, PrintsArgumentZeroVersionBuildAndDateIgnoringWordsAndToken) {
  // Extra words after the name, the name in capitals and a -token flag on either side all still
  // reach the version command and print the same line.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"version"},
                                             {"version", "extra", "words"},
                                             {"VERSION", "-token", "t"},
                                             {"-token", "t", "version"}}) {
    Fixture f;
    ASSERT_FALSE(f.root->Parse(args));
    EXPECT_FALSE(f.root->Run(context::Background()));
    // program_invocation_name is the name the test binary was invoked by, so the line starts with
    // that and not with the name given to root::New.
    EXPECT_EQ(f.out.str(), std::string(program_invocation_name) +
                               " version: v1.1.0, build: abc1234, on: 2020-08-06T21:56:19+0000\n");
  }
}

TEST(Version, HelpHasOnlyGlobalFlags) {
  Fixture f;
  const errors::Error err = f.root->Parse({"version", "-h"});
  // Asking for help ends parsing with an ExitError of code 2 and writes the usage text to the
  // stream.
  ASSERT_NE(errors::As<cli::ExitError>(err), nullptr);
  EXPECT_EQ(errors::As<cli::ExitError>(err)->Code, 2);
  EXPECT_EQ(f.version->Flags->Name(), "orv version");
  EXPECT_EQ(f.out.str(),
            "USAGE\n"
            "  orv version\n"
            "\n"
            "  This command is used to show the version of the data warehouse CLI tool. It\n"
            "  provides information about the location of the executable, what version number\n"
            "  and the build identifier and date.\n"
            "\n"
            "GLOBAL FLAGS\n"
            "  -client-id   The ID of the client.                                          \n"
            "  -token       The token to call the service API.                             \n"
            "  -url         The URL of the service API. (Default: https://api.ombrix.com)  \n"
            "  -verbose     Log verbose output. (Default: false)\n");
}

TEST(Version, ListedWithItsShortHelp) {
  Fixture f;
  EXPECT_EQ(f.version->Name, "version");
  EXPECT_EQ(f.version->ShortHelp, "Displays the version of this data warehousing tool");
  EXPECT_EQ(f.version->ShortUsage, "orv version");
}

}  // namespace
