// Argument vectors through the whole command tree, built as the program entry builds
// it: parse, then run the selected command. The input is split at NUL bytes: the first
// piece holds environment variables ("NAME=value" lines) for the root's settings, the
// second is standard input (answers to configure and to the runner's retry prompt), the
// rest are the arguments. No credentials file is read or written and no request leaves
// the process: the facade is a stand-in that answers every operation with a small
// valid result, or fails every one when the environment piece has a "service=down" line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "pkg/cli/command.h"
#include "pkg/cli/flagset.h"
#include "pkg/commands/root/root.h"
#include "pkg/commands/tree.h"
#include "pkg/commands/version/version.h"
#include "pkg/configurator/config.h"
#include "pkg/fs/fs.h"
#include "pkg/omx/client_api.h"

namespace {

// The service, answering at once. With `down` every operation fails as an unreachable
// service would; otherwise each gives a small valid result. A run's status reports
// output from the third query on, so that no wait lasts forever.
class StandInService : public omx::ClientAPI {
 public:
  explicit StandInService(bool down) : down_(down) {}

  omx::TextResult CreateCluster(const context::Context&, const std::string&, std::int32_t, std::int32_t,
                                const std::string&, const std::string&, bool, bool, const std::string&,
                                const std::string&, const std::string&, bool, const std::string&,
                                const std::string&, const std::string&, const std::string&, bool,
                                const std::string&, const std::string&) override {
    return Text();
  }
  omx::TextResult CreateEnvironment(const context::Context&, const std::string&,
                                    const std::string&) override {
    return Text();
  }
  omx::TextResult CreateLicense(const context::Context&, const std::string&, const std::string&) override {
    return Text();
  }
  omx::RecordResult<omx::V1DefaultsResponse> Defaults(const context::Context&) override {
    if (down_) return {std::nullopt, Down()};
    omx::V1DefaultsResponse d;
    d.Vertica.Versions = std::vector<std::string>{"10.0.1-0"};
    d.Vertica.ToolCommands = std::vector<omx::V1DefaultsOperation>{{"list_db", "List databases", "op"},
                                                                   {"view_log", "View the log", "op"}};
    d.Vertica.SqlTemplates = std::vector<omx::V1DefaultsOperation>{{"sessions", "Show sessions", "op"}};
    return {d, {}};
  }
  omx::TextResult DeleteCluster(const context::Context&, const std::string&, const std::string&) override {
    return Text();
  }
  omx::TextResult DeleteEnvironment(const context::Context&, const std::string&) override { return Text(); }
  omx::TextResult DeleteLicense(const context::Context&, const std::string&) override { return Text(); }
  omx::TextResult DescribeCluster(const context::Context&, const std::string&, const std::string&) override {
    return Text();
  }
  omx::TextResult DescribeClusters(const context::Context&, const std::string&, bool) override {
    return Text();
  }
  omx::TextResult DescribeEnvironment(const context::Context&, const std::string&) override { return Text(); }
  omx::TextResult DescribeEnvironments(const context::Context&) override { return Text(); }
  omx::TextResult DescribeLicense(const context::Context&, const std::string&) override { return Text(); }
  omx::TextResult DescribeLicenses(const context::Context&) override { return Text(); }
  omx::InitResult InitEnvironment(const context::Context&) override {
    if (down_) return {"", "", Down()};
    return {"https://docs.example.test/init", "Resources: {}\n", {}};
  }
  omx::TextResult ResetEnvironmentToken(const context::Context&, const std::string&) override {
    return Text();
  }
  omx::RecordResult<omx::V1ExecuteCommandResponse> RunClusterCommand(const context::Context&,
                                                                     const std::string&, const std::string&,
                                                                     const omx::V1RunSql&) override {
    if (down_) return {std::nullopt, Down()};
    return {omx::V1ExecuteCommandResponse{"42"}, {}};
  }
  omx::RecordResult<omx::V1CheckCommandResponse> RunClusterCommandStatus(const context::Context&,
                                                                         const std::string&,
                                                                         const std::string&,
                                                                         const std::string&) override {
    if (down_) return {std::nullopt, Down()};
    if (++statusQueries_ < 3) return {omx::V1CheckCommandResponse{"running", ""}, {}};
    return {omx::V1CheckCommandResponse{"done", "output line\n"}, {}};
  }
  omx::TextResult UpdateCluster(const context::Context&, const std::string&, const std::string&, std::int32_t,
                                bool) override {
    return Text();
  }

 private:
  static errors::Error Down() { return errors::New("service unreachable"); }
  omx::TextResult Text() const {
    if (down_) return {"", Down()};
    return {"{\n    \"id\": \"x1\"\n}", {}};
  }

  bool down_;
  int statusQueries_ = 0;
};

// Accepts every write of the configure command and keeps nothing.
class DiscardingFs : public fs::Fs {
 public:
  class File : public fs::F {
   public:
    errors::Error Close() override { return {}; }
    errors::Error Sync() override { return {}; }
    std::pair<std::size_t, errors::Error> WriteString(std::string_view text) override {
      return {text.size(), {}};
    }
  };
  std::pair<std::unique_ptr<fs::F>, errors::Error> Create(const std::string&) override {
    return {std::make_unique<File>(), errors::Error()};
  }
  errors::Error MkdirAll(const std::string&, unsigned) override { return {}; }
  fs::TempFile CreateTemp(const std::string& dir, const std::string&) override {
    return {std::make_unique<File>(), dir + "/credentials.tmp", {}};
  }
  errors::Error Rename(const std::string&, const std::string&) override { return {}; }
  errors::Error Remove(const std::string&) override { return {}; }
};

// Throws away what is written to it: the two describe commands write flag messages
// to standard error.
class NullBuf : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

// Files named on the command line are read whole; device and process files could
// block or never end, and say nothing about the program. Relative names count too,
// in case the fuzzer runs from the root folder.
bool NamesSpecialFiles(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    for (const char* root : {"dev/", "proc/", "sys/"}) {
      if (a.find(root) != std::string::npos) return true;
    }
  }
  return false;
}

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

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // No credentials file is found there.
  ::setenv("HOME", "/nonexistent/orv-fuzz-home", 1);
  static NullBuf discard;
  std::cerr.rdbuf(&discard);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> pieces =
      SplitAt(std::string_view(reinterpret_cast<const char*>(data), size), '\0');
  std::map<std::string, std::string> env;
  bool down = false;
  for (const std::string& line : SplitAt(pieces.front(), '\n')) {
    if (line == "service=down") down = true;
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
  }
  std::istringstream in(pieces.size() > 1 ? pieces[1] : std::string());
  const std::vector<std::string> args(pieces.begin() + std::min<std::size_t>(2, pieces.size()), pieces.end());
  if (NamesSpecialFiles(args)) return -1;

  std::ostringstream out;
  // The tree, built as the program entry builds it.
  auto locator = std::make_shared<configurator::Config>(
      configurator::Config{"orv", "credentials", std::make_shared<DiscardingFs>()});
  auto [rootCmd, rootCfg] = root::New("orv", "orv", locator, out);
  rootCmd->Sources->LookupEnv = [&env](const std::string& name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  const version::ReleaseInfo releaseInfo{"v1.1.0", "0000000", "2020-08-06T21:56:19+0000"};
  commands::AttachAll(*rootCmd, rootCfg, releaseInfo, in, out);

  if (errors::Error err = rootCmd->Parse(args)) {
    // Flag errors and -h end with status 2; anything else is a settings failure.
    if (const auto* exit = errors::As<cli::ExitError>(err); exit != nullptr && exit->Code != 2) {
      Fail("a flag error ended with a status other than 2");
    }
    return 0;
  }
  if (rootCmd->Selected() == nullptr) Fail("parsing succeeded without selecting a command");
  rootCfg->Client = std::make_shared<StandInService>(down);
  (void)rootCmd->Run(context::Background());
  return 0;
}
