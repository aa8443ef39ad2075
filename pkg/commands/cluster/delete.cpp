/*
 * Implements `cluster delete`, which takes a cluster ID and an environment ID as flags. Exec
 * checks that both are present, asks the service to delete that cluster and prints the reply text.
 * The flag targets live in a DeleteConfig that the Exec closure keeps alive.
 */
#include "pkg/commands/cluster/delete.h"

#include "pkg/cli/flagset.h"
#include "pkg/commands/validation.h"
#include "pkg/omx/client_api.h"

namespace cluster {

validate::Record DeleteValidator::Rules() const {
  validate::Record r{"DeleteValidator"};
  // Both IDs are required, so an empty flag fails here rather than at the service.
  r.Text("Cluster", Cluster, "required").Text("Environment", Environment, "required");
  return r;
}

errors::Error DeleteConfig::Exec(const context::Context& ctx, const std::vector<std::string>&) {
  // A failed check returns before any request, so a missing ID never reaches the delete call.
  if (errors::Error err = commands::CheckParameters(DeleteValidator{cluster, environment}.Rules(), out)) {
    return err;
  }
  // Delete takes the cluster before the environment, unlike describe. Both are strings, so
  // swapping them would still compile.
  auto [text, err] = rootCfg->Client->DeleteCluster(ctx, cluster, environment);
  if (err) return err;
  out << text << "\n";
  return {};
}

std::shared_ptr<cli::Command> NewDelete(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  auto cfg = std::shared_ptr<DeleteConfig>(new DeleteConfig{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "delete";
  cmd->Flags = std::make_shared<cli::FlagSet>(rootCfg->CmdName + " cluster delete",
                                              cli::ErrorHandling::ExitOnError, &out);
  cmd->Flags->StringVar(&cfg->cluster, "cluster-id", "", "The cluster ID where commands will be executed");
  cmd->Flags->StringVar(&cfg->environment, "environment-id", "",
                        "The environment ID that this cluster belongs to");
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " cluster delete [flags]";
  cmd->ShortHelp = "Deletes a cluster within the chosen environment";
  // The help states what deletion leaves behind: backups made while the cluster ran are kept.
  cmd->LongHelp =
      "  This command deletes an existing cluster in the environment, terminating all\n"
      "  of its nodes and removing the resources associated with it.\n"
      "\n"
      "  It does not delete the backups that were created while the cluster was\n"
      "  running.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      rootCfg->CmdName +
      " cluster delete \\\n"
      "    -cluster-id <cluster_id> \\\n"
      "    -environment-id <cluster_environment_id>";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace cluster
