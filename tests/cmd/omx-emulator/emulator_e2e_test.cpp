// The built orv against the built omx-emulator, as a user runs them: the
// walkthrough's journey, the access rules, protected deletion, a state file
// across a restart, and the emulator's own start, TLS and stop.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>

#include <map>
#include <memory>

#include "cmd/omx-emulator/catalogue.h"
#include "omx-client/codec.h"
#include "tests/cmd/omx-emulator/emulator_process.h"
#include "tests/support/process.h"
#include "tests/support/test_server.h"

namespace emulator::testing {
namespace {

// Credentials Start passes to the emulator; AsMaster sends the same pair to orv.
const std::string kMaster = "e2e-master-token";
// Numeric, because the journey compares the created environment's ClientId with
// std::stoi(kClient).
const std::string kClient = "31337";

// Each test gets its own temporary HOME, so the credentials file written by configure stays within
// that test; emu must be started before Orv is called, since Orv reads emu->Url().
class OrvAgainstEmulator : public ::testing::Test {
 protected:
  testsupport::TempDir home;
  std::unique_ptr<EmulatorProcess> emu;

  // Port 0 lets the system choose a free port; the 300ms run delay makes runs report running
  // before their output, and the zero provision delay matches the tests that expect a new cluster
  // Available at once. Extra flags go after the defaults.
  void Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--listen",          "127.0.0.1:0", "--master-token", kMaster,
                                     "--client-id",       kClient,       "--run-delay",    "300ms",
                                     "--provision-delay", "0s"};
    args.insert(args.end(), extra.begin(), extra.end());
    emu = std::make_unique<EmulatorProcess>(args);
    // An ASSERT in a helper ends only Start, but it still marks the test as failed.
    ASSERT_TRUE(emu->Started()) << emu->Output();
  }

  // o.Env holds HOME and ORV_URL, then the given variables, which replace any entry with the same
  // name; input is fed to orv's standard input.
  testsupport::ProcessResult Orv(std::vector<std::string> args, std::map<std::string, std::string> env = {},
                                 std::string input = "") {
    testsupport::ProcessOptions o;
    o.Program = ORV_BINARY;
    o.Args = {"orv"};
    o.Args.insert(o.Args.end(), args.begin(), args.end());
    o.Env = {{"HOME", home.Path()}, {"ORV_URL", emu->Url()}};
    for (auto& [k, v] : env) o.Env[k] = v;
    o.Stdin = std::move(input);
    return testsupport::RunProcess(o);
  }
  // Master calls need both the token and its client id, while an environment token is sent alone.
  testsupport::ProcessResult AsMaster(std::vector<std::string> args) {
    return Orv(std::move(args), {{"ORV_TOKEN", kMaster}, {"ORV_CLIENT_ID", kClient}});
  }
  testsupport::ProcessResult AsToken(const std::string& token, std::vector<std::string> args) {
    return Orv(std::move(args), {{"ORV_TOKEN", token}});
  }

  // Decodes orv's standard output as JSON into T; a decode failure is a non-fatal failure, and the
  // default-built value is returned.
  template <class T>
  static T Json(const testsupport::ProcessResult& r) {
    T out{};
    errors::Error err = omx::UnmarshalJSON(r.Stdout, out);
    EXPECT_FALSE(err) << err.Message() << " in: " << r.Stdout << r.Stderr;
    return out;
  }

  omx::V1EnvironmentCreate201 NewEnvironment(const std::string& name) {
    auto r = AsMaster(
        {"environment", "create", "-name", name, "-aws-iam-role-arn", "arn:aws:iam::1:role/" + name});
    EXPECT_EQ(r.ExitStatus, 0) << r.Stderr;
    return Json<omx::V1EnvironmentCreate201>(r);
  }
  // Flags for a three-node v12.0.4 cluster; callers append further flags after them.
  std::vector<std::string> ClusterFlags(const std::string& env, const std::string& name) {
    return {"cluster",
            "create",
            "-name",
            name,
            "-environment-id",
            env,
            "-aws-vpc-id",
            "vpc-1",
            "-aws-subnet-id",
            "subnet-1",
            "-aws-region",
            "us-east-1",
            "-vertica-version",
            "v12.0.4",
            "-database-master-password",
            "pw",
            "-node-count",
            "3"};
  }
};

TEST_F(OrvAgainstEmulator, WalkthroughJourney) {
  Start();

  // Configure from piped answers; later commands read the credentials file.
  auto configured = Orv({"configure"}, {}, "M\n" + kMaster + "\n" + kClient + "\n");
  ASSERT_EQ(configured.ExitStatus, 0) << configured.Stderr;
  EXPECT_EQ(configured.Stdout, "Token type [M = Master][E = Environment]: Token: Client ID: ");

  // No credentials are passed in the environment from here on, so these commands authenticate with
  // the file configure wrote under HOME.
  auto init = Orv({"environment", "init", "-cloudformation"});
  ASSERT_EQ(init.ExitStatus, 0) << init.Stderr;
  EXPECT_EQ(init.Stdout, InitMaterial().Template);

  auto created =
      Orv({"environment", "create", "-name", "demo", "-aws-iam-role-arn", "arn:aws:iam::1:role/demo"});
  ASSERT_EQ(created.ExitStatus, 0) << created.Stderr;
  const auto env = Json<omx::V1EnvironmentCreate201>(created);
  EXPECT_EQ(env.Name, "demo");
  EXPECT_EQ(env.ClientId, std::stoi(kClient));
  EXPECT_FALSE(env.ApiToken.empty());

  auto described = Orv({"environment", "describe", "-id", env.Id});
  ASSERT_EQ(described.ExitStatus, 0) << described.Stderr;
  EXPECT_EQ(Json<omx::V1EnvironmentResponse>(described).Name, "demo");

  // The license text holds CRLF, angle brackets and an ampersand, so its content has to pass
  // through the client and the service unchanged.
  const std::string licenseFile = home.WriteFile("license.dat", "Vertica license\r\nkey <1> & more\n");
  auto lic = Orv({"license", "create", "-name", "corp", "-license-file", licenseFile});
  ASSERT_EQ(lic.ExitStatus, 0) << lic.Stderr;
  const auto license = Json<omx::V1LicenseResponse>(lic);
  EXPECT_EQ(license.Name, "corp");
  auto licenses = Orv({"license", "describe"});
  ASSERT_EQ(licenses.ExitStatus, 0) << licenses.Stderr;
  EXPECT_EQ(Json<std::optional<std::vector<omx::V1LicenseResponse>>>(licenses),
            (std::optional<std::vector<omx::V1LicenseResponse>>{{license}}));

  std::vector<std::string> create = ClusterFlags(env.Id, "warehouse");
  create.insert(create.end(), {"-license-id", license.Id});
  auto made = Orv(create);
  ASSERT_EQ(made.ExitStatus, 0) << made.Stderr;
  const auto cluster = Json<omx::V1ClusterResponse>(made);
  EXPECT_EQ(cluster.Name, "warehouse");
  EXPECT_EQ(cluster.NodeCount, 3);
  EXPECT_EQ(cluster.LicenseId, license.Id);
  EXPECT_TRUE(cluster.ProtectedDelete);
  EXPECT_TRUE(cluster.EnableBackups);
  const std::vector<std::string> ids = {"-environment-id", env.Id, "-cluster-id", cluster.Id};
  // Appends the environment and cluster ids to a cluster subcommand's arguments.
  auto with = [&](std::vector<std::string> args) {
    args.insert(args.end(), ids.begin(), ids.end());
    return args;
  };

  auto shown = Orv(with({"cluster", "describe"}));
  ASSERT_EQ(shown.ExitStatus, 0) << shown.Stderr;
  EXPECT_TRUE(Json<omx::V1ClusterResponse>(shown).Available);

  auto updated = Orv(with({"cluster", "update", "-node-count", "4"}));
  ASSERT_EQ(updated.ExitStatus, 0) << updated.Stderr;
  EXPECT_EQ(updated.Stdout, "cluster with ID " + cluster.Id + " was succesfully updated\n");
  EXPECT_EQ(Json<omx::V1ClusterResponse>(Orv(with({"cluster", "describe"}))).NodeCount, 4);

  // The catalogue is listed as the service orders it.
  auto listed = Orv({"cluster", "admin", "-describe"});
  ASSERT_EQ(listed.ExitStatus, 0) << listed.Stderr;
  std::string expected;
  const auto defaults = Defaults();
  // One "(i)\tfor: description" line per tool command, numbered from 0 in the order the defaults
  // list them.
  for (std::size_t i = 0; i < defaults.Vertica.ToolCommands->size(); ++i) {
    expected += "(" + std::to_string(i) + ")\tfor: " + (*defaults.Vertica.ToolCommands)[i].Description + "\n";
  }
  EXPECT_EQ(listed.Stdout, expected);

  // A run reports running until its output arrives, then prints the output.
  for (const std::string which : {"admin", "sql"}) {
    auto run = Orv(with({"cluster", which, "-cmd", "0", "-timeout", "30s"}));
    ASSERT_EQ(run.ExitStatus, 0) << run.Stderr;
    const std::string tail = "Status: succeeded\nOutput:\n";
    const std::size_t at = run.Stdout.find(tail);
    ASSERT_NE(at, std::string::npos) << run.Stdout;
    // Everything before the tail must consist of whole 16-byte "Status: running\n" lines; having
    // none of them is accepted too.
    for (std::size_t pos = 0; pos < at; pos += std::string("Status: running\n").size()) {
      ASSERT_EQ(run.Stdout.compare(pos, 16, "Status: running\n"), 0) << run.Stdout;
    }
    const std::string output = run.Stdout.substr(at + tail.size());
    // The run's output has to mention the version the cluster was created with.
    EXPECT_NE(output.find("v12.0.4"), std::string::npos) << output;
  }

  // Deletion protection first has to be turned off.
  auto refused = Orv(with({"cluster", "delete"}));
  EXPECT_EQ(refused.ExitStatus, 1);
  EXPECT_EQ(refused.Stderr, "409 Conflict\n");
  // -protected-delete=false turns the protection off; -node-count is passed with the value the
  // cluster already has.
  auto unprotect = Orv(with({"cluster", "update", "-node-count", "4", "-protected-delete=false"}));
  ASSERT_EQ(unprotect.ExitStatus, 0) << unprotect.Stdout << unprotect.Stderr;
  auto deleted = Orv(with({"cluster", "delete"}));
  ASSERT_EQ(deleted.ExitStatus, 0) << deleted.Stderr;
  EXPECT_EQ(deleted.Stdout, "cluster with ID " + cluster.Id + " was successfully deleted\n");

  auto licDeleted = Orv({"license", "delete", "-id", license.Id});
  ASSERT_EQ(licDeleted.ExitStatus, 0) << licDeleted.Stderr;
  EXPECT_EQ(licDeleted.Stdout, "license with ID " + license.Id + " was succesfully deleted\n");
  auto envDeleted = Orv({"environment", "delete", "-id", env.Id});
  ASSERT_EQ(envDeleted.ExitStatus, 0) << envDeleted.Stderr;
  EXPECT_EQ(envDeleted.Stdout, "environment with ID " + env.Id + " was succesfully deleted\n");
  // With everything deleted, the listing prints an empty JSON array.
  auto none = Orv({"environment", "describe"});
  EXPECT_EQ(none.Stdout, "[]\n");
}

// Each refused case must exit with status 1, print exactly its message on stderr and nothing on
// stdout.
TEST_F(OrvAgainstEmulator, AccessRules) {
  Start();
  const auto a = NewEnvironment("env-a");
  const auto b = NewEnvironment("env-b");

  struct Case {
    std::string name;
    std::map<std::string, std::string> env;
    std::vector<std::string> args;
    std::string stderrText;
  };
  const std::vector<Case> cases = {
      {"NoCredentials", {}, {"environment", "describe"}, "missing API token\n"},
      {"UnknownToken", {{"ORV_TOKEN", "nope"}}, {"license", "describe"}, "invalid API token\n"},
      {"MasterWithoutClientId",
       {{"ORV_TOKEN", kMaster}},
       {"environment", "describe"},
       "the master token needs its matching client id\n"},
      {"OtherEnvironment",
       {{"ORV_TOKEN", a.ApiToken}},
       {"environment", "describe", "-id", b.Id},
       "the token does not give access to environment " + b.Id + "\n"},
      {"OtherEnvironmentsClusters",
       {{"ORV_TOKEN", b.ApiToken}},
       {"cluster", "describe", "-environment-id", a.Id},
       "the token does not give access to environment " + a.Id + "\n"},
      {"EnvironmentTokenCreatesEnvironment",
       {{"ORV_TOKEN", a.ApiToken}},
       {"environment", "create", "-name", "x", "-aws-iam-role-arn", "arn"},
       "this operation needs the master token\n"},
  };
  for (const Case& c : cases) {
    auto r = Orv(c.args, c.env);
    EXPECT_EQ(r.ExitStatus, 1) << c.name;
    EXPECT_EQ(r.Stderr, c.stderrText) << c.name;
    EXPECT_EQ(r.Stdout, "") << c.name;
  }

  // An environment token reaches its own environment.
  auto own = AsToken(a.ApiToken, {"environment", "describe"});
  ASSERT_EQ(own.ExitStatus, 0) << own.Stderr;
  auto listed = Json<std::optional<std::vector<omx::V1EnvironmentResponse>>>(own);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->front().Id, a.Id);
}

TEST_F(OrvAgainstEmulator, ResetTokenRevokesTheOldOne) {
  Start();
  const auto env = NewEnvironment("env-a");
  auto reset = AsToken(env.ApiToken, {"environment", "reset-token", "-id", env.Id});
  ASSERT_EQ(reset.ExitStatus, 0) << reset.Stderr;
  const std::string fresh = Json<omx::V1EnvironmentTokenPut200>(reset).ApiToken;
  ASSERT_FALSE(fresh.empty());
  EXPECT_NE(fresh, env.ApiToken);

  // The old token now gets the same message as a token that was never issued.
  auto old = AsToken(env.ApiToken, {"environment", "describe", "-id", env.Id});
  EXPECT_EQ(old.ExitStatus, 1);
  EXPECT_EQ(old.Stderr, "invalid API token\n");
  auto now = AsToken(fresh, {"environment", "describe", "-id", env.Id});
  EXPECT_EQ(now.ExitStatus, 0) << now.Stderr;
}

TEST_F(OrvAgainstEmulator, ProtectedClusterIsNotDeleted) {
  Start();
  const auto env = NewEnvironment("env-a");
  auto made = AsMaster(ClusterFlags(env.Id, "kept"));  // protection is on by default
  ASSERT_EQ(made.ExitStatus, 0) << made.Stderr;
  const auto cluster = Json<omx::V1ClusterResponse>(made);

  auto refused = AsMaster({"cluster", "delete", "-environment-id", env.Id, "-cluster-id", cluster.Id});
  EXPECT_EQ(refused.ExitStatus, 1);
  EXPECT_EQ(refused.Stderr, "409 Conflict\n");
  // -only-active still lists the cluster after the refused delete, and it remains available.
  auto still = AsMaster({"cluster", "describe", "-environment-id", env.Id, "-only-active"});
  ASSERT_EQ(still.ExitStatus, 0) << still.Stderr;
  auto list = Json<std::optional<std::vector<omx::V1ClusterResponse>>>(still);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front().Id, cluster.Id);
  EXPECT_TRUE(list->front().Available);
}

// The state file has to keep environments, tokens, clusters and licenses across a stop and a
// restart of the emulator.
TEST_F(OrvAgainstEmulator, StateFileSurvivesARestart) {
  const std::string state = home.Path() + "/emulator-state.json";
  Start({"--state", state});
  const auto env = NewEnvironment("env-a");
  auto made = AsMaster(ClusterFlags(env.Id, "persisted"));
  ASSERT_EQ(made.ExitStatus, 0) << made.Stderr;
  const auto cluster = Json<omx::V1ClusterResponse>(made);
  const std::string licenseFile = home.WriteFile("lic.txt", "text");
  ASSERT_EQ(AsMaster({"license", "create", "-name", "corp", "-license-file", licenseFile}).ExitStatus, 0);
  auto before = AsMaster({"environment", "describe"});

  // A SIGTERM stop must exit with 0, leaving the state file readable and writable by its owner
  // only (mode 0600).
  EXPECT_EQ(emu->Stop(SIGTERM), 0) << emu->Output();
  struct stat st {};
  ASSERT_EQ(stat(state.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Restarting on the same state file must reproduce the earlier listing byte for byte.
  Start({"--state", state});
  EXPECT_EQ(AsMaster({"environment", "describe"}).Stdout, before.Stdout);
  // The environment token issued before the restart still works.
  auto described =
      AsToken(env.ApiToken, {"cluster", "describe", "-environment-id", env.Id, "-cluster-id", cluster.Id});
  ASSERT_EQ(described.ExitStatus, 0) << described.Stderr;
  const auto again = Json<omx::V1ClusterResponse>(described);
  EXPECT_EQ(again.Name, "persisted");
  // Timestamps come back from the file rather than being set anew at load.
  EXPECT_EQ(again.CreatedAt, cluster.CreatedAt);
  auto licenses = AsMaster({"license", "describe"});
  EXPECT_EQ(Json<std::optional<std::vector<omx::V1LicenseResponse>>>(licenses)->front().Name, "corp");
}

// Without --master-token and --client-id the emulator makes up both and prints them;
// EmulatorProcess exposes them for use.
TEST_F(OrvAgainstEmulator, GeneratedCredentialsArePrintedAndWork) {
  emu = std::make_unique<EmulatorProcess>(std::vector<std::string>{"--listen", "127.0.0.1:0"});
  ASSERT_TRUE(emu->Started()) << emu->Output();
  ASSERT_FALSE(emu->GeneratedToken().empty()) << emu->Output();
  ASSERT_FALSE(emu->ClientId().empty()) << emu->Output();

  auto ok = Orv({"environment", "describe"},
                {{"ORV_TOKEN", emu->GeneratedToken()}, {"ORV_CLIENT_ID", emu->ClientId()}});
  EXPECT_EQ(ok.ExitStatus, 0) << ok.Stderr;
  EXPECT_EQ(ok.Stdout, "[]\n");
  // The generated token paired with another client id is refused.
  auto wrongId =
      Orv({"environment", "describe"}, {{"ORV_TOKEN", emu->GeneratedToken()}, {"ORV_CLIENT_ID", "1"}});
  EXPECT_EQ(wrongId.ExitStatus, 1);
}

// A new emulator process is started for each signal, and each must exit with 0 and print its
// stopped line.
TEST(EmulatorProgram, StopsCleanlyOnEitherSignal) {
  for (int sig : {SIGINT, SIGTERM}) {
    EmulatorProcess emu({"--listen", "127.0.0.1:0", "--master-token", kMaster, "--client-id", kClient});
    ASSERT_TRUE(emu.Started()) << emu.Output();
    // The master token given on the command line must not appear anywhere in the emulator's
    // output.
    EXPECT_EQ(emu.Output().find(kMaster), std::string::npos) << "a given token is not echoed";
    EXPECT_EQ(emu.Stop(sig), 0) << sig;
    EXPECT_NE(emu.Output().find("omx-emulator: stopped\n"), std::string::npos) << emu.Output();
  }
}

TEST(EmulatorProgram, ServesHttpsWithTheGivenCertificate) {
  testsupport::TempDir dir;
  const testsupport::TlsFiles tls = testsupport::WriteSelfSignedCert(dir.Path());
  EmulatorProcess emu({"--listen", "127.0.0.1:0", "--master-token", kMaster, "--client-id", kClient, "--cert",
                       tls.cert_path, "--key", tls.key_path});
  ASSERT_TRUE(emu.Started()) << emu.Output();
  // With --cert and --key the emulator's URL uses the https scheme.
  ASSERT_EQ(emu.Url().rfind("https://127.0.0.1:", 0), 0u) << emu.Url();

  httplib::Client client(emu.Url());
  client.set_ca_cert_path(tls.cert_path.c_str());
  client.enable_server_certificate_verification(true);
  // Called directly over HTTPS: the master token goes in Authorization as it is and the client id
  // in Orv-Client-Id, with the self-signed certificate as the only trusted CA.
  auto res = client.Get("/v1/defaults", {{"Authorization", kMaster}, {"Orv-Client-Id", kClient}});
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  omx::V1DefaultsResponse defaults;
  EXPECT_FALSE(omx::UnmarshalJSON(res->body, defaults));
  EXPECT_EQ(defaults, Defaults());
}

TEST(EmulatorProgram, RefusesToStartWhereItCannotWork) {
  EmulatorProcess first({"--listen", "127.0.0.1:0"});
  ASSERT_TRUE(first.Started()) << first.Output();
  const std::string taken = first.Url().substr(std::string("http://").size());

  testsupport::TempDir dir;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  };
  for (const Case& c :
       {Case{{"--listen", taken}, 1, "cannot listen on"},
        Case{{"--listen", "127.0.0.1:0", "--state", dir.Path() + "/missing/state.json"},
             1,
             "missing/state.json"},
        Case{{"--listen", "127.0.0.1:0", "--cert", dir.Path() + "/no.pem", "--key", dir.Path() + "/no.key"},
             1,
             "cannot serve HTTPS"},
        Case{{"--unknown"}, 2, "flag provided but not defined"}}) {
    EmulatorProcess emu(c.args);
    EXPECT_FALSE(emu.Started()) << c.args[0];
    // The expected value is the program's own exit code: 1 when it cannot listen, read the state
    // file or serve HTTPS, and 2 for an unknown flag.
    EXPECT_EQ(emu.Stop(SIGKILL), c.status) << emu.Output();
    EXPECT_NE(emu.Output().find(c.says), std::string::npos) << emu.Output();
  }
}

// --help exits with 0 and writes the usage text to standard output only, with nothing on stderr.
TEST(EmulatorProgram, HelpIsPrintedOnStandardOutput) {
  testsupport::ProcessOptions o;
  o.Program = OMX_EMULATOR_BINARY;
  o.Args = {"omx-emulator", "--help"};
  auto r = testsupport::RunProcess(o);
  EXPECT_EQ(r.ExitStatus, 0);
  EXPECT_EQ(r.Stderr, "");
  EXPECT_EQ(r.Stdout.rfind("Usage: omx-emulator [flags]\n", 0), 0u) << r.Stdout;
}

}  // namespace
}  // namespace emulator::testing
