// `orv configure` run as a user would: answers piped on standard input, HOME
// in a temporary folder, and the credentials file checked byte for byte.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pkg/yaml/reader.h"
#include "tests/support/process.h"
#include "tests/support/test_server.h"

namespace {

namespace stdfs = std::filesystem;

// The prompts end without a line feed, so a run's standard output is exactly the prompts it
// showed, joined. Master shows all three; Environment stops after the token prompt and never asks
// for a client ID.
const std::string kTypePrompt = "Token type [M = Master][E = Environment]: ";
const std::string kTokenPrompt = "Token: ";
const std::string kClientPrompt = "Client ID: ";
const std::string kMasterPrompts = kTypePrompt + kTokenPrompt + kClientPrompt;
const std::string kEnvironmentPrompts = kTypePrompt + kTokenPrompt;
// When configure fails it reports on standard output and ends with help, and this single line is
// all that reaches standard error. The failure tests below check for it.
const std::string kHelpRequested = "flag: help requested\n";

// The file is read in binary mode, so carriage returns and bytes that are not UTF-8 compare
// exactly. If the file is missing, nothing is inserted and the result is an empty string.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits: a
// directory with st_mode 040755 gives 0755. A failed stat is only an EXPECT, so the test goes on
// and gets 0 from the zeroed struct.
unsigned modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// The order of a directory_iterator is unspecified. Callers compare only against one-element
// lists, so order never matters.
std::vector<std::string> namesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : stdfs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  return names;
}

// What the settings reader takes from the file: name -> value texts.
std::map<std::string, std::string> readBack(const std::string& text) {
  // The callback stores every pair and reports no error for each entry. If a name appears twice,
  // the later value overwrites the earlier one in the map.
  std::map<std::string, std::string> entries;
  std::istringstream in(text);
  errors::Error err = yaml::ParseEntries(in, [&](const std::string& name, const std::string& value) {
    entries[name] = value;
    return errors::Error();
  });
  // A parse error fails the test, but the entries gathered so far are still returned and compared.
  EXPECT_FALSE(err) << err.Message();
  return entries;
}

class Configure : public testing::Test {
 protected:
  // umask is process-wide and inherited by child processes. Fixing it at 022 lets
  // CreatesDirectoryAndFileWithTheirModes expect 0755 for new directories whatever the caller's
  // umask was.
  Configure() { ::umask(022); }

  // argv[0] is always "orv", followed by args. The environment holds only HOME, set to this
  // fixture's folder; entries in env are applied after it, so an env HOME replaces the fixture's.
  testsupport::ProcessResult run(const std::string& input, std::vector<std::string> args = {"configure"},
                                 std::map<std::string, std::string> env = {}) {
    testsupport::ProcessOptions o;
    o.Program = ORV_BINARY;
    o.Args = {"orv"};
    o.Args.insert(o.Args.end(), args.begin(), args.end());
    o.Env = {{"HOME", home.Path()}};
    for (auto& [k, v] : env) o.Env[k] = v;
    o.Stdin = input;
    auto r = testsupport::RunProcess(o);
    // Every run is expected to have an empty Failure text, including runs where orv itself exits
    // with status 1 or 2. Exit status and output are then judged separately by each test.
    EXPECT_EQ(r.Failure, "");
    return r;
  }

  // The help is captured once through -h, which exits with status 2. Failure tests append it to
  // the expected output, because configure prints the same help after its error message.
  std::string helpText() {
    auto r = run("", {"configure", "-h"});
    EXPECT_EQ(r.ExitStatus, 2);
    return r.Stdout;
  }

  // Both paths hang off the fixture's HOME. Tests that pass another HOME build their own paths
  // instead.
  std::string dir() const { return home.Path() + "/.orv"; }
  std::string file() const { return dir() + "/credentials"; }

  // One temporary folder serves a whole test, so the cases of a table-driven test all write the
  // same credentials file in turn.
  testsupport::TempDir home;
};

TEST_F(Configure, AnswersBecomeTheCredentialsFile) {
  // Each case drives one configure run and checks three things: the prompts seen, the exact file
  // bytes, and what the settings reader makes of those bytes.
  struct Case {
    std::string label;
    std::string input;
    std::string prompts;
    std::string bytes;                    // the file exactly
    std::string token;                    // what reading it back gives
    std::optional<std::string> clientId;  // absent: no "client-id" entry
    std::vector<std::string> args = {"configure"};
  };
  // The type answer selects Master only when the whole line is "M" or "m". An empty line,
  // "Master", " M" and "M\r" all select Environment, and then any input left over, such as
  // "not-asked", is never read. Flag values are ignored: only the answers are stored. A value is
  // written plain unless a plain reading would change it. Texts that read as booleans, null,
  // numbers, base-sixty values, dates or infinity go in double quotes, as do control characters,
  // which are escaped. Leading or trailing blanks and YAML indicators use single quotes, with
  // inner quotes doubled.
  const std::vector<Case> cases = {
      {"Master", "M\nAbc123\nclient-1\n", kMasterPrompts, "token: Abc123\nclient-id: client-1\n", "Abc123",
       "client-1"},
      {"LowerCaseMaster", "m\nAbc123\nclient-1\n", kMasterPrompts, "token: Abc123\nclient-id: client-1\n",
       "Abc123", "client-1"},
      {"EmptyClientIdIsLeftOut", "M\nAbc123\n\n", kMasterPrompts, "token: Abc123\n", "Abc123", std::nullopt},
      {"Environment", "E\nenv-tok\n", kEnvironmentPrompts, "token: env-tok\n", "env-tok", std::nullopt},
      {"EmptyTypeIsEnvironment", "\nenv-tok\n", kEnvironmentPrompts, "token: env-tok\n", "env-tok",
       std::nullopt},
      {"WordMasterIsEnvironment", "Master\nenv-tok\nnot-asked\n", kEnvironmentPrompts, "token: env-tok\n",
       "env-tok", std::nullopt},
      {"BlankBeforeMIsEnvironment", " M\nenv-tok\n", kEnvironmentPrompts, "token: env-tok\n", "env-tok",
       std::nullopt},
      {"EmptyToken", "E\n\n", kEnvironmentPrompts, "token: \"\"\n", "", std::nullopt},
      {"FlagsDoNotChangeWhatIsWritten",
       "E\nfrom-input\n",
       kEnvironmentPrompts,
       "token: from-input\n",
       "from-input",
       std::nullopt,
       {"configure", "-token", "from-flag", "-client-id", "flag-client"}},
      // Plain when nothing needs quoting.
      {"PlainPunctuation", "M\nO'Brien:x/y?z=1\nhttp://h:8/p\n", kMasterPrompts,
       "token: O'Brien:x/y?z=1\nclient-id: http://h:8/p\n", "O'Brien:x/y?z=1", "http://h:8/p"},
      {"PlainUnicode", "E\nclé-ü\n", kEnvironmentPrompts, "token: clé-ü\n", "clé-ü", std::nullopt},
      // Double quotes for texts a plain reading would type.
      {"BooleanWords", "M\nyes\nOff\n", kMasterPrompts, "token: \"yes\"\nclient-id: \"Off\"\n", "yes", "Off"},
      {"NullAndTilde", "M\nnull\n~\n", kMasterPrompts, "token: \"null\"\nclient-id: \"~\"\n", "null", "~"},
      {"Integers", "M\n0x1F\n-0b101\n", kMasterPrompts, "token: \"0x1F\"\nclient-id: \"-0b101\"\n", "0x1F",
       "-0b101"},
      {"FloatAndBaseSixty", "M\n6.02e+23\n1:20\n", kMasterPrompts,
       "token: \"6.02e+23\"\nclient-id: \"1:20\"\n", "6.02e+23", "1:20"},
      {"DateAndInfinity", "M\n2020-08-06\n-.inf\n", kMasterPrompts,
       "token: \"2020-08-06\"\nclient-id: \"-.inf\"\n", "2020-08-06", "-.inf"},
      // Double quotes with escapes for characters that do not print.
      {"Tab", "E\na\tb\n", kEnvironmentPrompts, "token: \"a\\tb\"\n", "a\tb", std::nullopt},
      {"Escape", "E\n\x1b[0m\n", kEnvironmentPrompts, "token: \"\\x1B[0m\"\n", "\x1b[0m", std::nullopt},
      {"CarriageReturnsOfCRLFAnswersStay", "E\r\ntok\r\n", kEnvironmentPrompts, "token: \"tok\\r\"\n",
       "tok\r", std::nullopt},
      {"CRLFMasterIsNotM", "M\r\ntok\r\nid\r\n", kEnvironmentPrompts, "token: \"tok\\r\"\n", "tok\r",
       std::nullopt},
      // Single quotes for texts a plain scalar cannot carry.
      {"SurroundingBlanks", "M\n lead\ntrail \n", kMasterPrompts, "token: ' lead'\nclient-id: 'trail '\n",
       " lead", "trail "},
      {"Indicators", "M\n#hash\n&anchor\n", kMasterPrompts, "token: '#hash'\nclient-id: '&anchor'\n", "#hash",
       "&anchor"},
      {"QuoteDoubled", "M\n'it''s'\n\"q\"\n", kMasterPrompts, "token: '''it''''s'''\nclient-id: '\"q\"'\n",
       "'it''s'", "\"q\""},
      {"DashAndColonSpace", "M\n- x\nkey: value\n", kMasterPrompts, "token: '- x'\nclient-id: 'key: value'\n",
       "- x", "key: value"},
      {"CommentAndMarker", "M\na #b\n---x\n", kMasterPrompts, "token: 'a #b'\nclient-id: '---x'\n", "a #b",
       "---x"},
      // Bytes that are not UTF-8.
      {"Binary", "E\n\xff\xfe\n", kEnvironmentPrompts, "token: !!binary //4=\n", "\xff\xfe", std::nullopt},
  };
  // Each run rewrites the shared file, so an earlier case's client-id cannot survive into a later
  // Environment case. Checking the exact bytes and then reading them back proves that the quoting
  // both looks right and round-trips.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = run(c.input, c.args);
    EXPECT_EQ(r.Stdout, c.prompts);
    EXPECT_EQ(r.Stderr, "");
    EXPECT_EQ(r.ExitStatus, 0);
    const std::string bytes = readFile(file());
    EXPECT_EQ(bytes, c.bytes);
    // The map gets a "client-id" key only when the case has one, so a stored empty or stray
    // client-id entry would make the maps differ.
    std::map<std::string, std::string> expected = {{"token", c.token}};
    if (c.clientId) expected["client-id"] = *c.clientId;
    EXPECT_EQ(readBack(bytes), expected);
  }
}

// The old file is longer, has extra url and verbose entries, and is group-readable. After the run
// only "token: new\n" is left: there is no tail from the longer text, the other entries are gone,
// and the mode is 0600.
TEST_F(Configure, RewritesTheWholeFileOwnerOnly) {
  home.WriteFile(
      ".orv/credentials",
      "token: old-and-much-longer-token\nclient-id: old-client\nurl: http://old.example\nverbose: true\n");
  ::chmod(file().c_str(), 0644);
  ::chmod(dir().c_str(), 0700);

  auto r = run("E\nnew\n");
  EXPECT_EQ(r.ExitStatus, 0);
  EXPECT_EQ(readFile(file()), "token: new\n");
  EXPECT_EQ(modeOf(file()), 0600u);
  EXPECT_EQ(modeOf(dir()), 0700u) << "an existing directory is kept as it is";
  // The directory holds nothing but the credentials file, so no temporary file written on the way
  // is left behind.
  EXPECT_EQ(namesIn(dir()), std::vector<std::string>{"credentials"});
}

// HOME points three levels below a folder that does not exist yet. Every missing level is created,
// and with the fixture's umask the directories come out 0755.
TEST_F(Configure, CreatesDirectoryAndFileWithTheirModes) {
  const std::string nestedHome = home.Path() + "/not/yet/there";
  auto r = run("M\nt\nc\n", {"configure"}, {{"HOME", nestedHome}});
  EXPECT_EQ(r.ExitStatus, 0);
  EXPECT_EQ(readFile(nestedHome + "/.orv/credentials"), "token: t\nclient-id: c\n");
  EXPECT_EQ(modeOf(nestedHome + "/.orv"), 0755u);
  EXPECT_EQ(modeOf(nestedHome), 0755u);
  EXPECT_EQ(modeOf(nestedHome + "/.orv/credentials"), 0600u);
}

// Input that ends before a full answer fails the run. This includes a last line without a line
// feed, such as "M" or "client", which is treated as EOF rather than as an answer. Output is the
// prompts shown so far, then the read error and help; exit status is 1; and the stored file is
// left as it was.
TEST_F(Configure, InputEndingBeforeAnAnswerWritesNothing) {
  const std::string help = helpText();
  struct Case {
    std::string label, input, prompts;
  };
  const std::vector<Case> cases = {
      {"AtTokenType", "", kTypePrompt},
      {"PartialTokenType", "M", kTypePrompt},
      {"AtToken", "E\n", kEnvironmentPrompts},
      {"AtClientId", "M\ntok\n", kMasterPrompts},
      {"PartialClientId", "M\ntok\nclient", kMasterPrompts},
  };
  // The file is written once, before the loop, because no case may change it. Any case that did
  // would show up in the check of every case after it.
  const std::string before = "token: keep-me\nclient-id: keep-client\n";
  home.WriteFile(".orv/credentials", before);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = run(c.input);
    EXPECT_EQ(r.Stdout, c.prompts + "Error reading user input: \nEOF\n" + help);
    EXPECT_EQ(r.Stderr, kHelpRequested);
    EXPECT_EQ(r.ExitStatus, 1);
    EXPECT_EQ(readFile(file()), before);
  }
}

// Two write failures are checked: a HOME that is a regular file, and no HOME at all. Both exit
// with status 1 after printing the error and help.
TEST_F(Configure, WriteFailuresAreReportedAndLeaveWhatWasThere) {
  const std::string help = helpText();

  // HOME is a regular file: its .orv cannot be created.
  const std::string notADir = home.WriteFile("plain-file", "x");
  // mkdir on a path below a regular file fails with ENOTDIR. The message shows notADir itself and
  // not the .orv path below it, and the file used as HOME keeps its single "x".
  auto r = run("E\ntok\n", {"configure"}, {{"HOME", notADir}});
  EXPECT_EQ(r.Stdout, kEnvironmentPrompts + "Error writing configuration to file: \nmkdir " + notADir +
                          ": not a directory\n" + help);
  EXPECT_EQ(r.Stderr, kHelpRequested);
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_EQ(readFile(notADir), "x");

  // No home directory at all; the root says so first, then runs without a file.
  testsupport::ProcessOptions o;
  o.Program = ORV_BINARY;
  o.Args = {"orv", "configure"};
  o.Stdin = "E\ntok\n";
  auto noHome = testsupport::RunProcess(o);
  // The root reports the missing HOME before the command starts, and the prompts are still shown.
  // The same cause comes back when the answers are written.
  EXPECT_EQ(noHome.Stdout, "Could not retrive the configuration file path: $HOME is not defined\n" +
                               kEnvironmentPrompts +
                               "Error writing configuration to file: \n$HOME is not defined\n" + help);
  EXPECT_EQ(noHome.ExitStatus, 1);
}

// What configure writes is what every later run sends to the service.
TEST_F(Configure, LaterRunsSendTheStoredCredentials) {
  // The server answers only GET /v1/defaults. That is enough for cluster sql -describe to run, and
  // the requests it records show which credentials were sent.
  testsupport::TestServer server;
  server.On("GET", "/v1/defaults", testsupport::Json(200, R"({"vertica":{}})"));
  struct Case {
    std::string label, input, token;
    std::optional<std::string> clientId;
  };
  // The cases run in order on the same HOME. The third case writes an Environment file after a
  // Master one, and no Orv-Client-Id header may follow it. The first two cases use values that
  // needed quoting in the file and must arrive unquoted.
  const std::vector<Case> cases = {
      {"TypedWords", "M\nyes\n12:30\n", "yes", "12:30"},
      {"QuotedSingly", "m\nit's #1\n- a\n", "it's #1", "- a"},
      {"EnvironmentAfterMaster", "E\n0x1F\n", "0x1F", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // ASSERT ends the case if configure failed, because the later run would otherwise send
    // credentials left by an earlier case.
    ASSERT_EQ(run(c.input).ExitStatus, 0);
    // Requests from earlier cases are cleared, so requests[0] belongs to this run.
    server.ClearRequests();
    auto r = run("", {"cluster", "sql", "-describe"}, {{"ORV_URL", server.url()}});
    EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    // HeaderValues returns every value of a header, so a one-element list means the header appears
    // exactly once and holds the bare token, with no scheme before it.
    EXPECT_EQ(requests[0].HeaderValues("Authorization"), std::vector<std::string>{c.token});
    // An empty list means the header is not sent at all.
    EXPECT_EQ(requests[0].HeaderValues("Orv-Client-Id"),
              c.clientId ? std::vector<std::string>{*c.clientId} : std::vector<std::string>{});
  }
}

}  // namespace
