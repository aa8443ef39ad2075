/*
 * Checks root::New, which builds the top command and the Config its subcommands share: the help
 * texts, the flag sources (ORV_ environment variables and a credentials file under HOME that may
 * be missing), the defaults, and which source wins when several give a value. RootEnv gives each
 * test a fresh HOME and no ORV_ variables, so whatever a test needs must be set before root::New,
 * which fixes the credentials path when it builds. Values are read only by Parse, and Run comes
 * after it.
 */
#include "pkg/commands/root/root.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "pkg/fs/fs.h"
#include "tests/support/process.h"

namespace {

// Points HOME at a fresh folder and clears the ORV_ variables for one test,
// restoring the process environment afterwards.
class RootEnv : public testing::Test {
 protected:
  // Each variable that exists is saved before it is unset, HOME included, so its first value
  // survives the setenv below.
  void SetUp() override {
    for (const char* name : kNames) {
      if (const char* v = getenv(name)) saved_.emplace_back(name, v);
      unsetenv(name);
    }
    setenv("HOME", home_.Path().c_str(), 1);
  }
  // Every name is unset first, so variables a test set but the process did not have are gone; then
  // the saved values return.
  void TearDown() override {
    for (const char* name : kNames) unsetenv(name);
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
  }

  // A location named orv with the file credentials on the real file system; the build test shows
  // it resolves to HOME/.orv/credentials.
  std::shared_ptr<configurator::Config> location() {
    return std::make_shared<configurator::Config>(
        configurator::Config{"orv", "credentials", std::make_shared<fs::FileSystem>()});
  }
  void writeCredentials(const std::string& content) { home_.WriteFile(".orv/credentials", content); }

  static constexpr const char* kNames[] = {"HOME", "ORV_VERBOSE", "ORV_TOKEN", "ORV_CLIENT_ID", "ORV_URL"};
  testsupport::TempDir home_;
  std::vector<std::pair<std::string, std::string>> saved_;
};

// The root has no name of its own; its flag set prints to the very stream passed in, which the
// address comparison checks, and Client stays null after building.
TEST_F(RootEnv, BuildingSetsTextsSourcesAndDefaults) {
  std::ostringstream out;
  auto [cmd, cfg] = root::New("orv", "orv", location(), out);
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(cfg->CmdName, "orv");
  EXPECT_EQ(cfg->ShortName, "orv");
  EXPECT_EQ(cmd->Name, "");
  EXPECT_EQ(cmd->ShortHelp, "");
  EXPECT_EQ(cmd->ShortUsage, "orv <subcommand> [args]");
  EXPECT_EQ(cmd->Flags->Name(), "orv");
  EXPECT_EQ(&cmd->Flags->Output(), &out);
  ASSERT_TRUE(cmd->Sources.has_value());
  EXPECT_EQ(cmd->Sources->EnvVarPrefix, "ORV");
  // The path comes from HOME at build time, and a missing file is allowed, so no file is needed
  // here.
  EXPECT_EQ(cmd->Sources->ConfigFile, home_.Path() + "/.orv/credentials");
  EXPECT_TRUE(cmd->Sources->AllowMissingConfigFile);
  EXPECT_EQ(cfg->Url, "https://api.ombrix.com");
  EXPECT_FALSE(cfg->Verbose);
  EXPECT_EQ(cfg->Client, nullptr);
}

// Without HOME the path cannot be built: New reports it on out and leaves ConfigFile empty, yet
// Parse still succeeds and takes the token from the environment set after building.
TEST_F(RootEnv, UnresolvablePathIsReportedAndNoFileIsRead) {
  unsetenv("HOME");
  std::ostringstream out;
  auto [cmd, cfg] = root::New("orv", "orv", location(), out);
  EXPECT_EQ(out.str(), "Could not retrive the configuration file path: $HOME is not defined\n");
  EXPECT_EQ(cmd->Sources->ConfigFile, "");
  setenv("ORV_TOKEN", "env", 1);
  ASSERT_FALSE(cmd->Parse({}));
  EXPECT_EQ(cfg->Token, "env");
}

// RegisterFlags sets the four shared fields back to their defaults as it binds them, and every
// flag set it is given writes into the same Config, so parsing a subcommand's set changes what the
// root sees.
TEST_F(RootEnv, RegisterFlagsResetsTheSharedFieldsToDefaults) {
  std::ostringstream out;
  auto [cmd, cfg] = root::New("orv", "orv", location(), out);
  cfg->Token = "t", cfg->ClientId = "c", cfg->Url = "u", cfg->Verbose = true;
  cli::FlagSet fs("orv x", cli::ErrorHandling::ContinueOnError);
  cfg->RegisterFlags(fs);
  EXPECT_EQ(cfg->Token, "");
  EXPECT_EQ(cfg->ClientId, "");
  EXPECT_EQ(cfg->Url, "https://api.ombrix.com");
  EXPECT_FALSE(cfg->Verbose);
  std::vector<std::string> names, usages;
  for (const cli::Flag* f : fs.Defined()) names.push_back(f->Name), usages.push_back(f->Usage);
  EXPECT_EQ(names, (std::vector<std::string>{"verbose", "token", "client-id", "url"}));
  // Each usage starts with GLOBAL, the marker the help renderer uses to put a flag in the global
  // table.
  EXPECT_EQ(usages,
            (std::vector<std::string>{"GLOBAL Log verbose output", "GLOBAL The token to call the service API",
                                      "GLOBAL The ID of the client", "GLOBAL The URL of the service API"}));
  ASSERT_FALSE(fs.Parse({"-token", "deep"}));
  EXPECT_EQ(cfg->Token, "deep") << "every flag set binds the same field";
}

// One row: credentials file text, environment to set, command-line arguments, and the expected
// token, verbose value or Parse message.
struct CredentialsCase {
  std::string label;
  std::string file;  // "" : no file
  std::vector<std::pair<std::string, std::string>> env;
  std::vector<std::string> args;
  std::string token;
  bool verbose;
  std::string error;  // text after "error during Parse: "; empty for success
};

class RootCredentials : public RootEnv, public testing::WithParamInterface<CredentialsCase> {};

// The file is written before root::New, whose path is fixed at build time; token and verbose are
// compared only when no error is expected.
TEST_P(RootCredentials, FileAndEnvironmentTypedAndOrdered) {
  const CredentialsCase& c = GetParam();
  // An empty file field writes nothing, so the EmptyFile case uses a lone line feed instead.
  if (!c.file.empty()) writeCredentials(c.file);
  for (const auto& [name, value] : c.env) setenv(name.c_str(), value.c_str(), 1);
  std::ostringstream out;
  auto [cmd, cfg] = root::New("orv", "orv", location(), out);
  const errors::Error err = cmd->Parse(c.args);
  EXPECT_EQ(err.Message(), c.error);
  if (c.error.empty()) {
    EXPECT_EQ(cfg->Token, c.token);
    EXPECT_EQ(cfg->Verbose, c.verbose);
  }
}

// Command line beats file and file beats environment. File values follow YAML typing: plain yes is
// true but quoted yes is text and fails the boolean flag; plain 0x1F is read as the integer 31 and
// stored as that decimal text, while quoted it stays 0x1F. A key with no matching flag fails even
// when other flags are given. The environment parses booleans differently: ORV_VERBOSE=1 is true,
// yes is an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, RootCredentials,
    testing::Values(
        CredentialsCase{"NoFile", "", {}, {}, "", false, ""},
        CredentialsCase{"EmptyFile", "\n", {{"ORV_TOKEN", "env"}}, {}, "env", false, ""},
        CredentialsCase{"CommentsOnly", "# nothing\n", {{"ORV_TOKEN", "env"}}, {}, "env", false, ""},
        CredentialsCase{
            "FileBeatsEnvironment", "token: file\n", {{"ORV_TOKEN", "env"}}, {}, "file", false, ""},
        CredentialsCase{"CommandLineBeatsFile", "token: file\n", {}, {"-token", "cli"}, "cli", false, ""},
        CredentialsCase{"PlainYesIsBoolean", "verbose: yes\n", {}, {}, "", true, ""},
        CredentialsCase{"QuotedYesIsText",
                        "verbose: \"yes\"\n",
                        {},
                        {},
                        "",
                        false,
                        "error setting flag \"verbose\" from config file: parse error"},
        CredentialsCase{"PlainHexTokenIsAnInteger", "token: 0x1F\n", {}, {}, "31", false, ""},
        CredentialsCase{"QuotedHexTokenIsText", "token: '0x1F'\n", {}, {}, "0x1F", false, ""},
        CredentialsCase{"UnknownKey",
                        "region: x\n",
                        {},
                        {},
                        "",
                        false,
                        "config file flag \"region\" not defined in flag set"},
        CredentialsCase{"UnknownKeyEvenWithTheFlagGiven",
                        "region: x\n",
                        {},
                        {"-token", "t"},
                        "",
                        false,
                        "config file flag \"region\" not defined in flag set"},
        CredentialsCase{
            "BadEnvironmentVerbose",
            "",
            {{"ORV_VERBOSE", "yes"}},
            {},
            "",
            false,
            "error parsing env vars: error setting flag \"verbose\" from env var \"ORV_VERBOSE\": "
            "parse error"},
        CredentialsCase{"EnvironmentVerboseOne", "", {{"ORV_VERBOSE", "1"}}, {}, "", true, ""}),
    [](const testing::TestParamInfo<CredentialsCase>& info) { return info.param.label; });

TEST_F(RootEnv, NullValueAndUnreadableFileAreYamlErrors) {
  {
    // token with no value is a YAML null, which cannot become a string; only the start and the to
    // string part of the message are checked.
    writeCredentials("token:\n");
    std::ostringstream out;
    auto [cmd, cfg] = root::New("orv", "orv", location(), out);
    const std::string msg = cmd->Parse({}).Message();
    EXPECT_EQ(msg.rfind("error parsing YAML config: couldn't convert ", 0), 0u) << msg;
    EXPECT_NE(msg.find("to string"), std::string::npos) << msg;
  }
  {
    // The credentials path is replaced by a directory, so reading it fails and that error is
    // wrapped as a YAML config error.
    std::filesystem::remove(home_.Path() + "/.orv/credentials");
    std::filesystem::create_directories(home_.Path() + "/.orv/credentials");
    std::ostringstream out;
    auto [cmd, cfg] = root::New("orv", "orv", location(), out);
    EXPECT_EQ(cmd->Parse({}).Message(),
              "error parsing YAML config: read " + home_.Path() + "/.orv/credentials: is a directory");
  }
}

// A leftover word does not make Parse fail; running the root then returns the help error and
// writes the usage to out.
TEST_F(RootEnv, ActionAsksForHelp) {
  std::ostringstream out;
  auto [cmd, cfg] = root::New("orv", "orv", location(), out);
  ASSERT_FALSE(cmd->Parse({"foo"}));
  EXPECT_TRUE(errors::Is(cmd->Run(context::Background()), cli::ErrHelp()));
  EXPECT_EQ(out.str().rfind("USAGE\n  orv <subcommand> [args]\n", 0), 0u);
}

}  // namespace
