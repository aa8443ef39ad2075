// `orv cluster admin` and `orv cluster sql` run as a user would, against a
// scripted service: catalogue listing, validation, selection, submission,
// status polling, the retry prompt and the status-id lookup.

#include <gtest/gtest.h>

#include <re2/re2.h>

#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/test_server.h"

namespace {

// Catalogue served at the defaults path: three tool commands for admin and two SQL templates for
// sql, so valid -cmd indices are 0..2 and 0..1. Each key is what a submission carries and each
// description is what -describe prints, in list order.
const std::string kCatalogue = R"({"vertica":{
  "tool_commands":[
    {"key":"tool-nodes","description":"List the nodes","operation":"list_allnodes"},
    {"key":"tool-db","description":"Show the database","operation":"list_db"},
    {"key":"tool-hosts","description":"List the hosts","operation":"list_host"}],
  "sql_templates":[
    {"key":"sql-sessions","description":"Current sessions","operation":"SELECT 1"},
    {"key":"sql-locks","description":"Current locks","operation":"SELECT 2"}]}})";

const std::string kDefaultsPath = "/v1/defaults";
// The submit and status paths hard-code E1, C1 and CMD-7, the id that scriptSubmit's reply
// returns, so every run here must pass -environment-id E1 -cluster-id C1 or its requests hit
// unscripted paths.
const std::string kSubmitPath = "/v1/environments/E1/clusters/C1/command";
const std::string kStatusPath = "/v1/environments/E1/clusters/C1/command/CMD-7";

// Compared byte for byte with the binary's output. It has no trailing newline, so the next status
// line or the hint starts right after it.
const std::string kPrompt = "The operation is taking more time than expeted, retry? [Y/n] ";
const std::string kRunning = "Status: running\n";
// Printed on stderr whenever a command gives up and shows its help text instead of running.
const std::string kHelpRequested = "flag: help requested\n";

// Printed after a declined retry prompt. id is "admin" or "sql", and the status id is CMD-7 from
// the scripted submit, so the hint names a command the user can rerun with -status-id.
std::string hint(const std::string& id) {
  return "The operation took more time than expected, use\norv cluster " + id +
         " -environment-id E1 -cluster-id C1 -status-id CMD-7 \nto get the result.\n";
}

// "METHOD target" of every request the server received, in order.
std::vector<std::string> callsOf(const testsupport::TestServer& server) {
  std::vector<std::string> out;
  for (const auto& r : server.Requests()) out.push_back(r.method + " " + r.target);
  return out;
}

// Call log of a full run: one catalogue fetch, one submit, then polls lookups of CMD-7. For
// example, polls 3 gives five entries.
std::vector<std::string> submittedThenPolled(int polls) {
  std::vector<std::string> out = {"GET " + kDefaultsPath, "POST " + kSubmitPath};
  for (int i = 0; i < polls; ++i) out.push_back("GET " + kStatusPath);
  return out;
}

testsupport::Reply running() { return testsupport::Json(200, R"({"status":"running"})"); }
// Error replies carry only a message field; the tests expect that message plus a newline on stderr
// and exit status 1.
testsupport::Reply failure(int status, const std::string& message) {
  return testsupport::Json(status, R"({"message":")" + message + R"("})");
}

class Runner : public testing::Test {
 protected:
  // Starts the built binary with "orv" as argv[0], HOME set to a private temp dir, ORV_URL set to
  // the scripted server and stdinText fed as input. An empty Failure means the process could be
  // started and collected, not that it exited 0.
  testsupport::ProcessResult run(std::vector<std::string> args, const std::string& stdinText = "") {
    testsupport::ProcessOptions o;
    o.Program = ORV_BINARY;
    o.Args = {"orv"};
    o.Args.insert(o.Args.end(), args.begin(), args.end());
    o.Env = {{"HOME", home.Path()}, {"ORV_URL", server.url()}, {"ORV_TOKEN", "tok"}};
    o.Stdin = stdinText;
    auto r = testsupport::RunProcess(o);
    EXPECT_EQ(r.Failure, "");
    return r;
  }

  // The command's own help text, as -h prints it.
  std::string helpOf(const std::string& id) {
    // -h exits with status 2. Clearing afterwards keeps any request it made out of the caller's
    // later call log.
    auto r = run({"cluster", id, "-h"});
    EXPECT_EQ(r.ExitStatus, 2);
    server.ClearRequests();
    return r.Stdout;
  }

  std::vector<std::string> calls() const { return callsOf(server); }

  // Every submit is answered with command id CMD-7, which kStatusPath and hint() depend on.
  void scriptSubmit() { server.On("POST", kSubmitPath, testsupport::Json(200, R"({"command_id":"CMD-7"})")); }

  // A fresh HOME per test keeps any user configuration from leaking into runs.
  testsupport::TempDir home;
  testsupport::TestServer server;
};

TEST_F(Runner, DescribeListsTheCatalogueOfTheCommand) {
  struct Case {
    std::string label;
    std::vector<std::string> args;
    testsupport::Reply defaults;
    std::string out, err;
    int status;
  };
  const std::vector<Case> cases = {
      {"AdminListsToolCommands",
       {"cluster", "admin", "-describe"},
       testsupport::Json(200, kCatalogue),
       "(0)\tfor: List the nodes\n(1)\tfor: Show the database\n(2)\tfor: List the hosts\n",
       "",
       0},
      {"SqlListsTemplates",
       {"cluster", "sql", "-describe"},
       testsupport::Json(200, kCatalogue),
       "(0)\tfor: Current sessions\n(1)\tfor: Current locks\n",
       "",
       0},
      {"OnlyListsEvenWithStatusIdAndCmd",
       {"cluster", "admin", "-describe", "-status-id", "S1", "-cmd", "0", "-environment-id", "E1"},
       testsupport::Json(200, kCatalogue),
       "(0)\tfor: List the nodes\n(1)\tfor: Show the database\n(2)\tfor: List the hosts\n",
       "",
       0},
      {"EmptyCatalogue",
       {"cluster", "admin", "-describe"},
       testsupport::Json(200, R"({"vertica":{}})"),
       "",
       "",
       0},
      {"FailedFetch",
       {"cluster", "sql", "-describe"},
       failure(500, "catalogue unavailable"),
       "",
       "catalogue unavailable\n",
       1},
  };
  // All cases share one fixture server, so each iteration re-scripts the defaults reply and clears
  // the log; only this case's requests are compared.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    server.On("GET", kDefaultsPath, c.defaults);
    server.ClearRequests();
    auto r = run(c.args);
    EXPECT_EQ(r.Stdout, c.out);
    EXPECT_EQ(r.Stderr, c.err);
    EXPECT_EQ(r.ExitStatus, c.status);
    // Describing only fetches the catalogue, even when -status-id and -cmd are also given; an
    // empty catalogue prints nothing and still exits 0.
    EXPECT_EQ(calls(), std::vector<std::string>{"GET " + kDefaultsPath});
  }
}

TEST_F(Runner, MissingIdsPrintTheReportAfterFetchingTheCatalogue) {
  server.On("GET", kDefaultsPath, testsupport::Json(200, kCatalogue));
  // helpOf runs before scripting matters for it; the catalogue reply is set first so the later
  // runs see it.
  const std::string help = helpOf("admin");
  const std::string cluster =
      "Key: 'RunConfigValidator.Cluster' Error:Field validation for 'Cluster' failed on the 'required' tag";
  const std::string environment =
      "Key: 'RunConfigValidator.Environment' Error:Field validation for 'Environment' failed on the "
      "'required' "
      "tag";
  struct Case {
    std::vector<std::string> args;
    std::string report;
  };
  // The third case omits both ids, and its report lists Cluster before Environment, one per line.
  for (const Case& c : std::vector<Case>{
           {{"-environment-id", "E1", "-cmd", "0"}, cluster},
           {{"-cluster-id", "C1", "-status-id", "S1"}, environment},
           {{}, cluster + "\n" + environment},
       }) {
    std::vector<std::string> args = {"cluster", "admin"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    server.ClearRequests();
    auto r = run(args);
    // The report sits between the "Missing parameters: " header and the help text, and the
    // catalogue is still fetched first (checked below).
    EXPECT_EQ(r.Stdout, "Missing parameters: \n" + c.report + "\n" + help);
    EXPECT_EQ(r.Stderr, kHelpRequested);
    EXPECT_EQ(r.ExitStatus, 1);
    EXPECT_EQ(calls(), std::vector<std::string>{"GET " + kDefaultsPath});
  }
}

TEST_F(Runner, CmdThatSelectsNoEntryAsksForHelp) {
  const std::string adminHelp = helpOf("admin");
  const std::string sqlHelp = helpOf("sql");
  struct Case {
    std::string label;
    std::string id;
    std::vector<std::string> cmd;  // the -cmd flag and its value, if any
    std::string catalogue;
    std::string out;  // printed before the help text
  };
  const std::string invalid = "Not a valid option\n";
  // Values that don't read as a plain decimal 64-bit integer ("x", "1.0", " 1", "0x1", a 20-digit
  // number) print only help. Values that parse but index no entry (-1, 3 of three, 2 of two, the
  // largest int64) first print "Not a valid option".
  const std::vector<Case> cases = {
      {"Absent", "admin", {}, kCatalogue, ""},
      {"NotANumber", "admin", {"-cmd", "x"}, kCatalogue, ""},
      {"Fraction", "sql", {"-cmd", "1.0"}, kCatalogue, ""},
      {"LeadingBlank", "sql", {"-cmd", " 1"}, kCatalogue, ""},
      {"HexIsNotDecimal", "admin", {"-cmd", "0x1"}, kCatalogue, ""},
      {"BeyondSixtyFourBits", "admin", {"-cmd", "99999999999999999999"}, kCatalogue, ""},
      {"Negative", "admin", {"-cmd", "-1"}, kCatalogue, invalid},
      {"OnePastTheEnd", "admin", {"-cmd", "3"}, kCatalogue, invalid},
      {"PastTheShorterList", "sql", {"-cmd", "2"}, kCatalogue, invalid},
      {"LargestInteger", "sql", {"-cmd", "9223372036854775807"}, kCatalogue, invalid},
      {"ZeroOfEmptyCatalogue", "admin", {"-cmd", "0"}, R"({"vertica":{"sql_templates":[]}})", invalid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    server.On("GET", kDefaultsPath, testsupport::Json(200, c.catalogue));
    server.ClearRequests();
    std::vector<std::string> args = {"cluster", c.id, "-environment-id", "E1", "-cluster-id", "C1"};
    args.insert(args.end(), c.cmd.begin(), c.cmd.end());
    auto r = run(args);
    // Help text differs per command, so the expected output picks the one matching the case's id.
    EXPECT_EQ(r.Stdout, c.out + (c.id == "admin" ? adminHelp : sqlHelp));
    EXPECT_EQ(r.Stderr, kHelpRequested);
    EXPECT_EQ(r.ExitStatus, 1);
    EXPECT_EQ(calls(), std::vector<std::string>{"GET " + kDefaultsPath}) << "nothing is submitted";
  }
}

TEST_F(Runner, SubmitsTheChosenKeyAndPollsOnOneConnectionUntilOutput) {
  struct Case {
    std::string id, cmd, body;
  };
  for (const Case& c : std::vector<Case>{
           {"admin", "0",
            R"({"command":"tool-nodes","action":"admin"})"
            "\n"},
           {"admin", "+2",
            R"({"command":"tool-hosts","action":"admin"})"
            "\n"},
           {"sql", "1",
            R"({"command":"sql-locks","action":"sql"})"
            "\n"},
       }) {
    SCOPED_TRACE(c.id + " " + c.cmd);
    // A per-case server is needed because ConnectionCount is cumulative and couldn't be cleared
    // like the request log.
    testsupport::TestServer fresh;  // a new server, so its connection count is this run's alone
    fresh.On("GET", kDefaultsPath, testsupport::Json(200, kCatalogue));
    fresh.On("POST", kSubmitPath, testsupport::Json(200, R"({"command_id":"CMD-7"})"));
    // Replies are handed out in order. Intermediate statuses print as "Status: X", and only the
    // fourth, which carries output, ends the polling.
    fresh.OnSequence(
        "GET", kStatusPath,
        {running(), testsupport::Json(200, R"({"status":"queued"})"), running(),
         testsupport::Json(200, R"({"status":"finished","output":"node0001 UP\nnode0002 UP"})")});
    testsupport::ProcessOptions o;
    o.Program = ORV_BINARY;
    o.Args = {"orv", "cluster", c.id, "-environment-id", "E1", "-cluster-id", "C1", "-cmd", c.cmd};
    o.Env = {{"HOME", home.Path()}, {"ORV_URL", fresh.url()}, {"ORV_TOKEN", "tok"}};
    auto r = testsupport::RunProcess(o);
    EXPECT_EQ(r.Stdout, kRunning + "Status: queued\n" + kRunning +
                            "Status: finished\nOutput:\nnode0001 UP\nnode0002 UP\n");
    EXPECT_EQ(r.Stderr, "");
    EXPECT_EQ(r.ExitStatus, 0);
    // ASSERT, not EXPECT, so that indexing Requests()[1] below is only reached when the POST
    // exists.
    ASSERT_EQ(callsOf(fresh), submittedThenPolled(4));
    // The body names the catalogue key, not the index, plus the action and a trailing newline.
    // "+2" parses as index 2, i.e. tool-hosts.
    EXPECT_EQ(fresh.Requests()[1].body, c.body);
    EXPECT_EQ(fresh.ConnectionCount(), 1) << "catalogue, submit and every poll share one connection";
  }
}

TEST_F(Runner, FailuresOfSubmitAndOfAPollAreReported) {
  server.On("GET", kDefaultsPath, testsupport::Json(200, kCatalogue));
  // A timeout of 0 disables the retry prompt (see the non-positive test), so these failures show
  // without prompt text in between.
  const std::vector<std::string> args = {"cluster", "admin", "-environment-id", "E1", "-cluster-id", "C1",
                                         "-cmd",    "1",     "-timeout",        "0"};

  server.On("POST", kSubmitPath, failure(409, "cluster is busy"));
  auto r = run(args);
  EXPECT_EQ(r.Stdout, "");
  EXPECT_EQ(r.Stderr, "cluster is busy\n");
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_EQ(calls(), std::vector<std::string>({"GET " + kDefaultsPath, "POST " + kSubmitPath}));

  // A poll that fails ends the wait with its error; what was printed stays.
  scriptSubmit();
  // The third poll fails, so the two earlier running lines remain on stdout, and no fourth poll is
  // made.
  server.OnSequence("GET", kStatusPath, {running(), running(), failure(500, "status lookup failed")});
  server.ClearRequests();
  r = run(args);
  EXPECT_EQ(r.Stdout, kRunning + kRunning);
  EXPECT_EQ(r.Stderr, "status lookup failed\n");
  EXPECT_EQ(r.ExitStatus, 1);
  EXPECT_EQ(calls(), submittedThenPolled(3));
}

// With a limit of one nanosecond every wait ends after its first reply, so
// each answer's effect shows exactly.
TEST_F(Runner, RetryPromptTakesOnlyAnExactCapitalY) {
  server.On("GET", kDefaultsPath, testsupport::Json(200, kCatalogue));
  scriptSubmit();
  server.On("GET", kStatusPath, running());
  struct Case {
    std::string label, id, input;
    int polls;
  };
  // Only a line that is exactly "Y" continues. "Y\nn\n" gives two polls and "Y\nY\n" gives three,
  // the last ended by end of input. Anything else, including "Y" with no line feed, "Y\r", "y" or
  // a blank line, stops after one poll; in "n\nY\n" the later Y is never acted on.
  const std::vector<Case> cases = {
      {"LowerCaseY", "admin", "y\n", 1}, {"EmptyLine", "sql", "\n", 1},
      {"Yes", "admin", "Yes\n", 1},      {"YWithCarriageReturn", "admin", "Y\r\n", 1},
      {"YWithBlank", "sql", "Y \n", 1},  {"No", "admin", "n\nY\n", 1},
      {"EndOfInput", "admin", "", 1},    {"YWithoutLineFeed", "sql", "Y", 1},
      {"YThenNo", "admin", "Y\nn\n", 2}, {"YTwiceThenEndOfInput", "sql", "Y\nY\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    server.ClearRequests();
    auto r =
        run({"cluster", c.id, "-environment-id", "E1", "-cluster-id", "C1", "-cmd", "0", "-timeout", "1ns"},
            c.input);
    std::string expected;
    for (int i = 0; i < c.polls; ++i) expected += kRunning + kPrompt;
    EXPECT_EQ(r.Stdout, expected + hint(c.id));
    EXPECT_EQ(r.Stderr, "");
    // Declining to wait is not an error: the hint is printed and the exit status is 0.
    EXPECT_EQ(r.ExitStatus, 0);
    EXPECT_EQ(calls(), submittedThenPolled(c.polls));
  }
}

// A realistic limit: each waiting period holds as many back-to-back polls as
// fit in it, then asks; "Y" starts a fresh period.
TEST_F(Runner, WaitsOutTheLimitBeforeEachPrompt) {
  server.On("GET", kDefaultsPath, testsupport::Json(200, kCatalogue));
  scriptSubmit();
  server.On("GET", kStatusPath, running());
  // The number of polls that fit in 50ms varies between runs, so runs of identical running lines
  // are collapsed before comparing. The second answer "no" declines.
  auto r =
      run({"cluster", "sql", "-environment-id", "E1", "-cluster-id", "C1", "-cmd", "0", "-timeout", "50ms"},
          "Y\nno\n");
  std::string collapsed = r.Stdout;
  RE2::GlobalReplace(&collapsed, "(Status: running\n)+", "Status: running\n");
  EXPECT_EQ(collapsed, kRunning + kPrompt + kRunning + kPrompt + hint("sql"));
  EXPECT_EQ(r.ExitStatus, 0);
}

TEST_F(Runner, NonPositiveTimeoutWaitsForOutputWithoutAsking) {
  server.On("GET", kDefaultsPath, testsupport::Json(200, kCatalogue));
  scriptSubmit();
  // Forty running replies, then a done reply with output. Without a prompt, the "n" on stdin is
  // never read, and all 41 polls happen.
  std::vector<testsupport::Reply> replies(40, running());
  replies.push_back(testsupport::Json(200, R"({"status":"done","output":"ok"})"));
  // "0", "-1s" and "0s" are all non-positive durations. A bare 0 is accepted, whereas the unitless
  // "30" in the last test is rejected.
  for (const std::string timeout : {"0", "-1s", "0s"}) {
    SCOPED_TRACE(timeout);
    // Re-scripting restarts the sequence, so each timeout value starts again from the first
    // running reply.
    server.OnSequence("GET", kStatusPath, replies);  // restart the script
    server.ClearRequests();
    auto r = run(
        {"cluster", "admin", "-environment-id", "E1", "-cluster-id", "C1", "-cmd", "2", "-timeout", timeout},
        "n\n");
    std::string expected;
    for (int i = 0; i < 40; ++i) expected += kRunning;
    EXPECT_EQ(r.Stdout, expected + "Status: done\nOutput:\nok\n");
    EXPECT_EQ(r.ExitStatus, 0);
    EXPECT_EQ(calls(), submittedThenPolled(41));
  }
}

TEST_F(Runner, StatusIdLooksUpOnceAndSubmitsNothing) {
  server.On("GET", kDefaultsPath, testsupport::Json(200, kCatalogue));
  const std::string statusPath = "/v1/environments/E1/clusters/C1/command/S-42";
  struct Case {
    std::string label;
    testsupport::Reply reply;
    std::string out, err;
    int status;
  };
  const std::vector<Case> cases = {
      {"StillRunning", running(), "Status: running\n", "", 0},
      {"Done", testsupport::Json(200, R"({"status":"done","output":"3 rows"})"),
       "Status: done\nOutput:\n3 rows\n", "", 0},
      {"Failed", failure(409, "no such command"), "", "no such command\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    server.On("GET", statusPath, c.reply);
    server.ClearRequests();
    // With -status-id, a single lookup of S-42 is made. -cmd is ignored, nothing is submitted, and
    // the 1ns timeout with "Y" on stdin produces no prompt or second poll.
    auto r = run({"cluster", "sql", "-environment-id", "E1", "-cluster-id", "C1", "-status-id", "S-42",
                  "-cmd", "0", "-timeout", "1ns"},
                 "Y\n");
    // The header is printed before the lookup, so it also appears when the lookup fails.
    EXPECT_EQ(r.Stdout, "Requesting status of: S-42\n" + c.out);
    EXPECT_EQ(r.Stderr, c.err);
    EXPECT_EQ(r.ExitStatus, c.status);
    EXPECT_EQ(calls(), std::vector<std::string>({"GET " + kDefaultsPath, "GET " + statusPath}));
  }
}

TEST_F(Runner, MalformedTimeoutStopsBeforeAnyRequest) {
  const std::string help = helpOf("admin");
  auto r =
      run({"cluster", "admin", "-environment-id", "E1", "-cluster-id", "C1", "-cmd", "0", "-timeout", "30"});
  // A duration without a unit fails flag parsing with exit status 2; the error and the help text
  // go to stdout.
  EXPECT_EQ(r.Stdout, "invalid value \"30\" for flag -timeout: parse error\n" + help);
  EXPECT_EQ(r.ExitStatus, 2);
  // Flag parsing fails before the catalogue fetch, and helpOf cleared its own requests, so the log
  // is empty.
  EXPECT_TRUE(calls().empty());
}

}  // namespace
