/*
 * Builds the "version" command. Its action prints the invocation name with the release values
 * captured at construction, as "<argv0> version: <Version>, build: <Commit>, on: <Date>". It has
 * no flags of its own beyond the global ones.
 */
#include "pkg/commands/version/version.h"

#include <cerrno>  // program_invocation_name

namespace version {
namespace {

// The command word exactly as the program was invoked, path and all; not
// resolved to where the executable lives.
std::string argumentZero() { return program_invocation_name ? program_invocation_name : ""; }

}  // namespace

errors::Error Config::Exec(const context::Context&, const std::vector<std::string>&) {
  // A null program_invocation_name prints as an empty string, so the line then begins with "
  // version:".
  out << argumentZero() << " version: " << releaseInfo.Version << ", build: " << releaseInfo.Commit
      << ", on: " << releaseInfo.Date << "\n";
  return {};
}

std::shared_ptr<cli::Command> New(std::shared_ptr<root::Config> rootCfg, std::ostream& out,
                                  ReleaseInfo info) {
  // The release info is moved into the shared config, which the action closure keeps alive.
  auto cfg = std::shared_ptr<Config>(new Config{rootCfg, out, std::move(info)});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "version";
  cmd->Flags =
      std::make_shared<cli::FlagSet>(rootCfg->CmdName + " version", cli::ErrorHandling::ExitOnError, &out);
  // The global flags are registered even though the action reads none of them.
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " version";
  cmd->ShortHelp = "Displays the version of this data warehousing tool";
  cmd->LongHelp =
      "  This command is used to show the version of the data warehouse CLI tool. It\n"
      "  provides information about the location of the executable, what version number\n"
      "  and the build identifier and date.";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace version
