/*
 * Builds the "license" group command, which carries the global flags and the help text but does no
 * work itself. Its action always returns the help error, so running the group without a subcommand
 * prints its help, listing the leaves attached under it.
 */
#include "pkg/commands/license/license.h"

namespace license {

errors::Error Config::Exec(const context::Context&, const std::vector<std::string>&) {
  return cli::ErrHelp();
}

std::shared_ptr<cli::Command> New(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  auto cfg = std::shared_ptr<Config>(new Config{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "license";
  cmd->Flags =
      std::make_shared<cli::FlagSet>(rootCfg->CmdName + " license", cli::ErrorHandling::ExitOnError, &out);
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " license <subcommand> [flags]";
  cmd->ShortHelp = "Manage the managed service licenses";
  // The space before the line break is part of the text.
  cmd->LongHelp =
      "  This command is used to manage the managed service licenses. i.e. actual \n"
      "  data warehouse cluster license.";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace license
