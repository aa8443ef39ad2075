/*
 * Builds the `cluster admin` command as an instance of the shared run command with the id "admin".
 * It therefore lists, runs and polls entries of the service's administration tool catalogue.
 */
#include "pkg/commands/cluster/admin.h"

#include <string>

#include "pkg/commands/cluster/run_config.h"

namespace cluster {

std::shared_ptr<cli::Command> NewAdmin(std::shared_ptr<root::Config> rootCfg, std::istream& in,
                                       std::ostream& out) {
  const std::string& name = rootCfg->CmdName;
  // The examples embed the program name from the root configuration, so the help shows the same
  // name as the usage lines.
  const std::string longHelp =
      "  This command is an interface to interact with the administration tools\n"
      "  provided by the data warehouse, such as the Vertica admintools utility. It\n"
      "  works in a safe and gated way that keeps the cluster stable, as no direct\n"
      "  OS-level access is given, and is meant for common non-destructive commands.\n"
      "\n"
      "  Pick a command from the list of available commands; this command runs it on\n"
      "  the given cluster and returns the results.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      name +
      " cluster admin -describe\n"
      "\n"
      "  " +
      name +
      " cluster admin \\\n"
      "    -cmd <id_of_command_to_run> \\\n"
      "    -cluster-id <cluster_id> \\\n"
      "    -environment-id <cluster_environment_id>\n"
      "\n"
      "  " +
      name +
      " cluster admin \\\n"
      "    -status-id <id_of_running_comand>  \\\n"
      "    -cluster-id <cluster_id> \\\n"
      "    -environment-id <cluster_environment_id>";
  // The id "admin" makes the run command read the tool command catalogue instead of the SQL
  // templates. It also names the subcommand and reappears in the status hint printed after a
  // refused retry.
  return newRunCommand(rootCfg, in, out, "admin",
                       "Interface to interact with administration tools provided by the data warehouse",
                       longHelp);
}

}  // namespace cluster
