/*
 * Implements `cluster update`. The flags fill an UpdateConfig, and Exec copies them into an
 * UpdateValidator and checks its rules before any request is made. Only then does it send the node
 * count and the deletion protection to the client and print the reply text. The check must come
 * first, because it alone keeps the 64-bit count inside the 32 bits the call takes. NewUpdate ties
 * flags, help and Exec together around one shared config.
 */
#include "pkg/commands/cluster/update.h"

#include "pkg/cli/flagset.h"
#include "pkg/commands/validation.h"
#include "pkg/omx/client_api.h"

namespace cluster {

validate::Record UpdateValidator::Rules() const {
  // The record's name and field names are what the validation report shows, so renaming them
  // changes the text users read.
  validate::Record r{"UpdateValidator"};
  r.Text("Cluster", Cluster, "required")
      .Text("Environment", Environment, "required")
      // The wire field is 32 bits wide: a count outside it would arrive as another number.
      .Int("NodeCount", NodeCount, "required,min=-2147483648,max=2147483647")
      .Bool("ProtectedDelete", ProtectedDelete);
  return r;
}

errors::Error UpdateConfig::Exec(const context::Context& ctx, const std::vector<std::string>&) {
  // Built inside Exec, after the flags have been parsed; a validator made any earlier would hold
  // only the defaults.
  const UpdateValidator v{cluster, environment, nodeCount, protectedDelete};
  // A failed check returns here, before UpdateCluster, so a count outside 32 bits never reaches
  // the narrowing below.
  if (errors::Error err = commands::CheckParameters(v.Rules(), out)) return err;
  // Validation keeps the count inside 32 bits, so narrowing keeps its value.
  auto [text, err] = rootCfg->Client->UpdateCluster(ctx, cluster, environment,
                                                    static_cast<std::int32_t>(nodeCount), protectedDelete);
  // On a failed request nothing is printed; the error goes back to the caller.
  if (err) return err;
  out << text << "\n";
  return {};
}

std::shared_ptr<cli::Command> NewUpdate(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  // cfg is captured by the Exec lambda below, so the flag targets bound to its fields live as long
  // as the command does.
  auto cfg = std::shared_ptr<UpdateConfig>(new UpdateConfig{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "update";
  cmd->Flags = std::make_shared<cli::FlagSet>(rootCfg->CmdName + " cluster update",
                                              cli::ErrorHandling::ExitOnError, &out);
  cmd->Flags->StringVar(&cfg->cluster, "cluster-id", "", "The cluster ID where commands will be executed");
  cmd->Flags->StringVar(&cfg->environment, "environment-id", "",
                        "The environment ID that this cluster belongs to");
  // With the defaults of 1 node and protection on, and Exec sending both every time, an update
  // that leaves out -protected-delete sets protection back to true.
  cmd->Flags->Int64Var(&cfg->nodeCount, "node-count", 1, "The number of compute nodes in the cluster");
  cmd->Flags->BoolVar(&cfg->protectedDelete, "protected-delete", true, "Set the protected delete flag");
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " cluster update [flags]";
  cmd->ShortHelp = "Updates a cluster within the chosen environment";
  // The last two example lines are indented with tabs; they are kept as written.
  cmd->LongHelp =
      "  This command updates a cluster in the environment. For now only one property,\n"
      "  the number of nodes, can be changed through this interface; the set will grow\n"
      "  in coming releases. More options may be available on the web Console.\n"
      "\n"
      "  Its main use is to increase or decrease the number of nodes of the cluster.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      rootCfg->CmdName +
      " cluster update \\\n"
      "    -cluster-id <cluster_id> \\\n"
      "    -environment-id <cluster_environment_id> \\\n"
      "\t\t-node-count <updated_number_of_nodes> \\\n"
      "\t\t-protected-delete=<updated-deletion-protection-flag>";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  // Exec runs on the shared cfg, whose fields the flag set has already filled.
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace cluster
