// Argument vectors through the whole command tree, built as the program entry builds
// it: parse, then run the selected command. The input is split at NUL bytes; the first
// piece holds environment variables ("NAME=value" lines) that the root's settings read,
// the rest are the arguments. No credentials file is read and no request leaves the
// process: the facade is a stand-in whose every operation fails.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/cli/command.h"
#include "pkg/cli/flagset.h"
#include "pkg/commands/cluster/cluster.h"
#include "pkg/commands/environment/environment.h"
#include "pkg/commands/license/license.h"
#include "pkg/commands/root/root.h"
#include "pkg/commands/version/version.h"
#include "pkg/omx/client_api.h"

namespace {

// The service as seen by a command whose request could not be sent.
class UnreachableService : public omx::ClientAPI {
 public:
  static errors::Error Down() { return errors::New("service unreachable"); }

  omx::TextResult CreateCluster(const context::Context&, const std::string&, std::int32_t, std::int32_t,
                                const std::string&, const std::string&, bool, bool, const std::string&,
                                const std::string&, const std::string&, bool, const std::string&,
                                const std::string&, const std::string&, const std::string&, bool,
                                const std::string&, const std::string&) override {
    return {"", Down()};
  }
  omx::TextResult CreateEnvironment(const context::Context&, const std::string&,
                                    const std::string&) override {
    return {"", Down()};
  }
  omx::TextResult CreateLicense(const context::Context&, const std::string&, const std::string&) override {
    return {"", Down()};
  }
  omx::RecordResult<omx::V1DefaultsResponse> Defaults(const context::Context&) override {
    return {std::nullopt, Down()};
  }
  omx::TextResult DeleteCluster(const context::Context&, const std::string&, const std::string&) override {
    return {"", Down()};
  }
  omx::TextResult DeleteEnvironment(const context::Context&, const std::string&) override {
    return {"", Down()};
  }
  omx::TextResult DeleteLicense(const context::Context&, const std::string&) override { return {"", Down()}; }
  omx::TextResult DescribeCluster(const context::Context&, const std::string&, const std::string&) override {
    return {"", Down()};
  }
  omx::TextResult DescribeClusters(const context::Context&, const std::string&, bool) override {
    return {"", Down()};
  }
  omx::TextResult DescribeEnvironment(const context::Context&, const std::string&) override {
    return {"", Down()};
  }
  omx::TextResult DescribeEnvironments(const context::Context&) override { return {"", Down()}; }
  omx::TextResult DescribeLicense(const context::Context&, const std::string&) override {
    return {"", Down()};
  }
  omx::TextResult DescribeLicenses(const context::Context&) override { return {"", Down()}; }
  omx::InitResult InitEnvironment(const context::Context&) override { return {"", "", Down()}; }
  omx::TextResult ResetEnvironmentToken(const context::Context&, const std::string&) override {
    return {"", Down()};
  }
  omx::RecordResult<omx::V1ExecuteCommandResponse> RunClusterCommand(const context::Context&,
                                                                     const std::string&, const std::string&,
                                                                     const omx::V1RunSql&) override {
    return {std::nullopt, Down()};
  }
  omx::RecordResult<omx::V1CheckCommandResponse> RunClusterCommandStatus(const context::Context&,
                                                                         const std::string&,
                                                                         const std::string&,
                                                                         const std::string&) override {
    return {std::nullopt, Down()};
  }
  omx::TextResult UpdateCluster(const context::Context&, const std::string&, const std::string&, std::int32_t,
                                bool) override {
    return {"", Down()};
  }
};

std::vector<std::string> SplitAt(std::string_view text, char sep) {
  std::vector<std::string> pieces;
  for (;;) {
    const std::size_t at = text.find(sep);
    pieces.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> args = SplitAt(std::string_view(reinterpret_cast<const char*>(data), size), '\0');
  std::map<std::string, std::string> env;
  for (const std::string& line : SplitAt(args.front(), '\n')) {
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
  }
  args.erase(args.begin());

  std::ostringstream out;
  // The tree, as the program entry builds it, without a credentials file.
  auto [rootCmd, rootCfg] = root::New("orv", "orv", nullptr, out);
  rootCmd->Sources->LookupEnv = [&env](const std::string& name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  const version::ReleaseInfo releaseInfo{"v1.1.0", "0000000", "2020-08-06T21:56:19+0000"};
  auto versionCmd = version::New(rootCfg, out, releaseInfo);
  auto environmentCmd = environment::New(rootCfg, out);
  auto licenseCmd = license::New(rootCfg, out);
  auto clusterCmd = cluster::New(rootCfg, out);
  rootCmd->Subcommands = {versionCmd, environmentCmd, clusterCmd, licenseCmd};

  if (errors::Error err = rootCmd->Parse(args)) {
    // Flag errors and -h end with status 2; anything else is a settings failure.
    if (const auto* exit = errors::As<cli::ExitError>(err); exit != nullptr && exit->Code != 2) {
      Fail("a flag error ended with a status other than 2");
    }
    return 0;
  }
  if (rootCmd->Selected() == nullptr) Fail("parsing succeeded without selecting a command");
  rootCfg->Client = std::make_shared<UnreachableService>();
  (void)rootCmd->Run(context::Background());
  return 0;
}
