/*
 * Checks how cli::ApplySettings fills the flags of an already parsed cli::FlagSet from a config
 * file and from environment variables, and which errors it returns. Each test defines the global
 * flags and runs FlagSet::Parse first, then configures a cli::Settings and applies it. The cases
 * expect the command line to beat the file, the file to beat the environment, and the environment
 * to beat the defaults. The file is read through the Parser.Parse callback, here the line format
 * below. Where LookupEnv is set, it answers from a fixed table. TempDir supplies real paths for
 * the open and read failures.
 */
#include "pkg/cli/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace {

// A stand-in config format: "name=value" per line; "name=" alone sets an
// empty value, and a line "!" fails the parse.
errors::Error parseLines(std::istream& in, const cli::SetFunc& set) {
  std::string line;
  // Lines reach set in file order, so a name repeated later overwrites the earlier value;
  // FileRepeatsLastWins relies on this.
  while (std::getline(in, line)) {
    // Lines before the "!" have already been passed to set; lines after it are never read.
    if (line == "!") return errors::New("bad line");
    const auto eq = line.find('=');
    // The first error from set ends the parse and is returned unchanged, so the texts for
    // undefined names and bad values are worded by set itself.
    if (auto err = set(line.substr(0, eq), line.substr(eq + 1))) return err;
  }
  return {};
}

// Owns a fresh directory for one test and removes it, with everything inside, on destruction.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "cli-settings-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place and creates the directory, so the template has
    // to be a writable buffer.
    path_ = mkdtemp(tmpl.data());
  }
  ~TempDir() { std::filesystem::remove_all(path_); }
  // The temporary ofstream closes at the end of the statement, so the content is on disk before
  // the path is returned.
  std::string Write(const std::string& name, const std::string& content) const {
    const std::string p = path_ + "/" + name;
    std::ofstream(p) << content;
    return p;
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

struct Globals {
  bool verbose = false;
  std::string token, clientId, url;
};

// Only url has a non-empty default, which lets the cases tell a flag left alone from one set to
// empty text.
void defineGlobals(cli::FlagSet& fs, Globals& g) {
  fs.BoolVar(&g.verbose, "verbose", false, "GLOBAL v");
  fs.StringVar(&g.token, "token", "", "GLOBAL t");
  fs.StringVar(&g.clientId, "client-id", "", "GLOBAL c");
  fs.StringVar(&g.url, "url", "https://default", "GLOBAL u");
}

// One row of the precedence table: label names the generated test, args go to FlagSet::Parse, env
// answers LookupEnv, and the want fields are checked only when wantError is empty.
struct PrecedenceCase {
  std::string label;
  std::vector<std::string> args;
  std::string file;  // content; empty means no file at all
  std::map<std::string, std::string> env;
  std::string wantToken, wantUrl;
  bool wantVerbose;
  std::string wantError;  // empty: success
};

class SettingsPrecedence : public testing::TestWithParam<PrecedenceCase> {};

TEST_P(SettingsPrecedence, CommandLineThenFileThenEnvironmentThenDefaults) {
  const PrecedenceCase& c = GetParam();
  TempDir dir;
  Globals g;
  cli::FlagSet fs("orv", cli::ErrorHandling::ContinueOnError);
  defineGlobals(fs, g);
  // Parse must run first: the cases show that ApplySettings leaves alone every flag the command
  // line gave.
  ASSERT_FALSE(fs.Parse(c.args));

  cli::Settings s;
  s.EnvVarPrefix = "ORV";
  // Without content the path names a file that does not exist, and AllowMissingConfigFile turns
  // that into no file at all.
  s.ConfigFile = c.file.empty() ? dir.Path() + "/missing" : dir.Write("credentials", c.file);
  s.Parser.Parse = parseLines;
  s.AllowMissingConfigFile = true;
  // Only names in c.env are answered; every other lookup reports the variable as unset.
  s.LookupEnv = [&](const std::string& name) -> std::optional<std::string> {
    auto it = c.env.find(name);
    if (it == c.env.end()) return std::nullopt;
    return it->second;
  };

  const errors::Error err = cli::ApplySettings(fs, s);
  EXPECT_EQ(err.Message(), c.wantError);
  if (c.wantError.empty()) {
    EXPECT_EQ(g.token, c.wantToken);
    EXPECT_EQ(g.url, c.wantUrl);
    EXPECT_EQ(g.verbose, c.wantVerbose);
  }
}

// A variable is split at commas and each piece is set in turn, so "a,b" leaves b, and "," gives
// two empty pieces that make url empty, yet a variable that is empty as a whole is skipped. Every
// piece is tried: in "true,yes,,1" both "yes" and the empty piece fail, giving two messages joined
// by "; ". A bad variable is harmless when the command line or the file set its flag. A file name
// that is no flag fails even when other flags were given, while a bad file value is ignored for a
// flag the command line gave.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPrecedence,
    testing::Values(
        PrecedenceCase{"DefaultsWhenNothingIsGiven", {}, "", {}, "", "https://default", false, ""},
        PrecedenceCase{
            "EnvironmentAlone", {}, "", {{"ORV_TOKEN", "env"}}, "env", "https://default", false, ""},
        PrecedenceCase{"FileAlone", {}, "token=file\n", {}, "file", "https://default", false, ""},
        PrecedenceCase{"FileBeatsEnvironment",
                       {},
                       "token=file\n",
                       {{"ORV_TOKEN", "env"}, {"ORV_URL", "u"}},
                       "file",
                       "u",
                       false,
                       ""},
        PrecedenceCase{"CommandLineBeatsFileAndEnvironment",
                       {"-token", "cli"},
                       "token=file\n",
                       {{"ORV_TOKEN", "env"}},
                       "cli",
                       "https://default",
                       false,
                       ""},
        PrecedenceCase{
            "FileRepeatsLastWins", {}, "token=a\ntoken=b\n", {}, "b", "https://default", false, ""},
        PrecedenceCase{
            "EnvironmentSplitAtCommasLastPieceWins", {}, "", {{"ORV_URL", "a,b"}}, "", "b", false, ""},
        PrecedenceCase{
            "LoneCommaGivesEmptyText", {}, "", {{"ORV_TOKEN", ","}, {"ORV_URL", ","}}, "", "", false, ""},
        PrecedenceCase{"EmptyVariableIsSkipped", {}, "", {{"ORV_URL", ""}}, "", "https://default", false, ""},
        PrecedenceCase{
            "VerboseFromEnvironment", {}, "", {{"ORV_VERBOSE", "1"}}, "", "https://default", true, ""},
        PrecedenceCase{
            "EnvironmentPiecesAllChecked",
            {},
            "",
            {{"ORV_VERBOSE", "true,yes,,1"}},
            "",
            "",
            false,
            "error parsing env vars: error setting flag \"verbose\" from env var \"ORV_VERBOSE\": parse "
            "error; error setting flag \"verbose\" from env var \"ORV_VERBOSE\": parse error"},
        PrecedenceCase{
            "BadEnvironmentValue",
            {},
            "",
            {{"ORV_VERBOSE", "yes"}},
            "",
            "",
            false,
            "error parsing env vars: error setting flag \"verbose\" from env var \"ORV_VERBOSE\": parse "
            "error"},
        PrecedenceCase{"GivenFlagsEnvironmentNotRead",
                       {"-verbose"},
                       "",
                       {{"ORV_VERBOSE", "yes"}},
                       "",
                       "https://default",
                       true,
                       ""},
        PrecedenceCase{"FileFlagEnvironmentNotRead",
                       {},
                       "verbose=true\n",
                       {{"ORV_VERBOSE", "yes"}},
                       "",
                       "https://default",
                       true,
                       ""},
        PrecedenceCase{"UndefinedFileName",
                       {},
                       "region=x\n",
                       {},
                       "",
                       "",
                       false,
                       "config file flag \"region\" not defined in flag set"},
        PrecedenceCase{"UndefinedNameFailsEvenIfGiven",
                       {"-token", "t"},
                       "token=file\nregion=x\n",
                       {},
                       "",
                       "",
                       false,
                       "config file flag \"region\" not defined in flag set"},
        PrecedenceCase{"BadFileValue",
                       {},
                       "verbose=yes\n",
                       {},
                       "",
                       "",
                       false,
                       "error setting flag \"verbose\" from config file: parse error"},
        PrecedenceCase{"BadFileValueIgnoredWhenGiven",
                       {"-verbose=false"},
                       "verbose=yes\n",
                       {},
                       "",
                       "https://default",
                       false,
                       ""},
        PrecedenceCase{"ParserErrorPassesUnchanged",
                       {},
                       "token=a\n!\n",
                       {{"ORV_TOKEN", "env"}},
                       "",
                       "",
                       false,
                       "bad line"}),
    [](const testing::TestParamInfo<PrecedenceCase>& info) { return info.param.label; });

// The prefix, an underscore, then the flag name upper-cased, with each "-", "." and "/" turned
// into "_".
TEST(Settings, EnvVarNames) {
  EXPECT_EQ(cli::EnvVarName("ORV", "client-id"), "ORV_CLIENT_ID");
  EXPECT_EQ(cli::EnvVarName("ORV", "a.b/c-d"), "ORV_A_B_C_D");
  EXPECT_EQ(cli::EnvVarName("ORV", "verbose"), "ORV_VERBOSE");
}

// With no flag given, every defined flag is looked up once, in name order rather than definition
// order: a-count was defined last but is looked up first.
TEST(Settings, EnvironmentVisitedInNameOrderAndErrorsCollected) {
  Globals g;
  cli::FlagSet fs("orv", cli::ErrorHandling::ContinueOnError);
  defineGlobals(fs, g);
  // "0x1p,7" splits into "0x1p", which ParseInt64 rejects because "p" is no hex digit, and "7".
  std::int64_t n = 0;
  fs.Int64Var(&n, "a-count", 0, "n");
  ASSERT_FALSE(fs.Parse({}));
  std::vector<std::string> looked;
  cli::Settings s;
  s.EnvVarPrefix = "ORV";
  s.LookupEnv = [&](const std::string& name) -> std::optional<std::string> {
    looked.push_back(name);
    if (name == "ORV_A_COUNT") return "0x1p,7";
    if (name == "ORV_VERBOSE") return "maybe";
    if (name == "ORV_TOKEN") return "t";
    return std::nullopt;
  };
  // A bad variable does not stop the walk; both failures are reported in visiting order under one
  // prefix.
  EXPECT_EQ(
      cli::ApplySettings(fs, s).Message(),
      "error parsing env vars: error setting flag \"a-count\" from env var \"ORV_A_COUNT\": parse error; "
      "error setting flag \"verbose\" from env var \"ORV_VERBOSE\": parse error");
  EXPECT_EQ(looked, (std::vector<std::string>{"ORV_A_COUNT", "ORV_CLIENT_ID", "ORV_TOKEN", "ORV_URL",
                                              "ORV_VERBOSE"}));
  EXPECT_EQ(n, 7) << "the good piece after a bad one is still set";
  EXPECT_EQ(g.token, "t");
}

// The same Settings and FlagSet are applied twice, and only AllowMissingConfigFile changes the
// outcome.
TEST(Settings, FileThatCannotBeOpenedIsSkippedOnlyWhenAllowed) {
  TempDir dir;
  Globals g;
  cli::FlagSet fs("orv", cli::ErrorHandling::ContinueOnError);
  defineGlobals(fs, g);
  ASSERT_FALSE(fs.Parse({}));
  cli::Settings s;
  s.ConfigFile = dir.Path() + "/missing";
  s.Parser.Parse = parseLines;
  s.AllowMissingConfigFile = true;
  EXPECT_FALSE(cli::ApplySettings(fs, s));
  s.AllowMissingConfigFile = false;
  EXPECT_EQ(cli::ApplySettings(fs, s).Message(), "open " + s.ConfigFile + ": no such file or directory");
}

// Any failure to open is skipped, not only a missing file. The file holds an undefined name, so
// reading it would fail, and no error shows it was never parsed.
TEST(Settings, FileThatFailsToOpenForOtherReasonsIsSkippedToo) {
  TempDir dir;
  const std::string file = dir.Write("credentials", "region=x\n");
  std::vector<std::string> paths = {file + "/below-a-file"};  // not a directory
  if (geteuid() != 0) {                                       // root reads any file, whatever its mode
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    paths.push_back(file);
  }
  for (const std::string& path : paths) {
    Globals g;
    cli::FlagSet fs("orv", cli::ErrorHandling::ContinueOnError);
    defineGlobals(fs, g);
    ASSERT_FALSE(fs.Parse({}));
    cli::Settings s;
    s.ConfigFile = path;
    s.Parser.Parse = parseLines;
    s.AllowMissingConfigFile = true;
    EXPECT_FALSE(cli::ApplySettings(fs, s)) << path;
  }
}

// Open failures can be skipped but read failures cannot: a directory opens, reading it fails, and
// the error stands even with AllowMissingConfigFile set.
TEST(Settings, ReadFailureIsWordedByTheParser) {
  TempDir dir;
  Globals g;
  cli::FlagSet fs("orv", cli::ErrorHandling::ContinueOnError);
  defineGlobals(fs, g);
  ASSERT_FALSE(fs.Parse({}));
  cli::Settings s;
  s.ConfigFile = dir.Path();  // a directory opens, but reading it fails
  s.AllowMissingConfigFile = true;
  s.Parser.Parse = parseLines;
  EXPECT_EQ(cli::ApplySettings(fs, s).Message(), "read " + dir.Path() + ": is a directory");
  // ReadFailure lets the parser reword the read error; without it the error is returned as it is.
  s.Parser.ReadFailure = [](const errors::Error& e) { return errors::Wrap(e, "lines: " + e.Message()); };
  EXPECT_EQ(cli::ApplySettings(fs, s).Message(), "lines: read " + dir.Path() + ": is a directory");
}

}  // namespace
