/*
 * Defines the `cluster` group command, which owns no action of its own. Running it alone, or with
 * an unknown subcommand, only leads back to its help text.
 */
#include "pkg/commands/cluster/cluster.h"

namespace cluster {

errors::Error Config::Exec(const context::Context&, const std::vector<std::string>&) {
  // Returning ErrHelp hands control to the help printer, and the arguments are ignored.
  return cli::ErrHelp();
}

std::shared_ptr<cli::Command> New(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  // The struct is an aggregate with a reference member. make_shared would build it with
  // parentheses, which aggregates accept only from C++20 on.
  auto cfg = std::shared_ptr<Config>(new Config{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "cluster";
  cmd->Flags =
      std::make_shared<cli::FlagSet>(rootCfg->CmdName + " cluster", cli::ErrorHandling::ExitOnError, &out);
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " cluster <subcommand> [flags]";
  cmd->ShortHelp = "Manage the managed service clusters";
  cmd->LongHelp =
      "  This command is used to manage the managed service clusters, i.e. actual data\n"
      "  warehouse clusters.";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace cluster
