/*
 * Implements `cluster describe` in two forms chosen by -cluster-id. With an ID it asks for that
 * one cluster. Without one it asks for the environment's list, narrowed to active clusters by
 * -only-active. Either way the reply text is printed as is, and the flag values live in a
 * DescribeConfig held by the Exec closure.
 */
#include "pkg/commands/cluster/describe.h"

#include "pkg/cli/flagset.h"
#include "pkg/commands/validation.h"
#include "pkg/omx/client_api.h"

namespace cluster {

validate::Record DescribeValidator::Rules() const {
  validate::Record r{"DescribeValidator"};
  // Only the environment is required. An empty cluster ID passes, because it selects the list
  // form.
  r.Text("Environment", Environment, "required").Text("Cluster", Cluster);
  return r;
}

errors::Error DescribeConfig::Exec(const context::Context& ctx, const std::vector<std::string>&) {
  // A failed check returns before any request is made.
  if (errors::Error err = commands::CheckParameters(DescribeValidator{environment, cluster}.Rules(), out)) {
    return err;
  }
  // Unlike delete and update, describing one cluster takes the environment first.
  auto [text, err] = cluster.empty() ? rootCfg->Client->DescribeClusters(ctx, environment, onlyActive)
                                     : rootCfg->Client->DescribeCluster(ctx, environment, cluster);
  // The same error and output path serves both forms, so the caller cannot tell which request was
  // made except by the reply's shape.
  if (err) return err;
  out << text << "\n";
  return {};
}

std::shared_ptr<cli::Command> NewDescribe(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  auto cfg = std::shared_ptr<DescribeConfig>(new DescribeConfig{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "describe";
  cmd->Flags = std::make_shared<cli::FlagSet>(rootCfg->CmdName + " cluster describe",
                                              cli::ErrorHandling::ExitOnError, &out);
  cmd->Flags->StringVar(&cfg->cluster, "cluster-id", "", "The cluster ID where commands will be executed");
  cmd->Flags->StringVar(&cfg->environment, "environment-id", "",
                        "The environment ID that this cluster belongs to");
  // The flag only affects the list form. When -cluster-id is given it is ignored.
  cmd->Flags->BoolVar(&cfg->onlyActive, "only-active", false,
                      "Shows all active clusters in that environment");
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " cluster describe [flags]";
  cmd->ShortHelp = "Describes a cluster within the chosen environment";
  // Two continuation lines end in a backslash and a space; they are kept as written.
  cmd->LongHelp =
      "  This command gives details about the properties and the state of the\n"
      "  cluster. Without a cluster ID it returns an array of all the clusters that\n"
      "  match, either in the environment or only the active ones, depending on the\n"
      "  flags.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      rootCfg->CmdName +
      " cluster describe \\\n"
      "    -cluster-id <cluster_id> \\ \n"
      "    -environment-id <cluster_environment_id>\n"
      "\n"
      "  " +
      rootCfg->CmdName +
      " cluster describe \\\n"
      "    -environment-id <cluster_environment_id>\n"
      "\n"
      "  " +
      rootCfg->CmdName +
      " cluster describe \\\n"
      "    -only-active \\ \n"
      "    -environment-id <cluster_environment_id>";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace cluster
