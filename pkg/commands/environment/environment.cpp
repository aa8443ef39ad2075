/*
 * Builds the `environment` group command, which does no work of its own. Its Exec returns the help
 * error whatever arguments it receives. The group's flag set still takes the root flags, and its
 * long help speaks of the subcommands listed beneath it.
 */
#include "pkg/commands/environment/environment.h"

namespace environment {

errors::Error Config::Exec(const context::Context&, const std::vector<std::string>&) {
  // The help error is returned without looking at args, so an unknown word after `environment`
  // gets the same answer as none at all.
  return cli::ErrHelp();
}

std::shared_ptr<cli::Command> New(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  // Kept for the Exec lambda's capture, like the other commands, even though Exec here reads none
  // of its fields.
  auto cfg = std::shared_ptr<Config>(new Config{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "environment";
  cmd->Flags = std::make_shared<cli::FlagSet>(rootCfg->CmdName + " environment",
                                              cli::ErrorHandling::ExitOnError, &out);
  // Registering the root flags lets the shared options be parsed at this level as well.
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " environment <subcommand> [flags]";
  cmd->ShortHelp = "Manages the environments";
  cmd->LongHelp =
      "  This command is used to manage the environments.\n"
      "\n"
      "  An Environment groups clusters together and provides a security scope tied to\n"
      "  an associated environment token.\n"
      "\n"
      "  Organizations can use environments to manage their clusters in a logical\n"
      "  fashion, such as one environment for Development and another for Production.\n"
      "\n"
      "  The environment command has subcommands. These subcommands are described below.";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace environment
