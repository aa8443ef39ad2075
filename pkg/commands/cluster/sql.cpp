/*
 * Builds the `cluster sql` leaf by handing newRunCommand the id "sql" together with its help
 * texts. RunConfig uses that id to choose the catalogue of SQL templates, and does all of the
 * fetching, submitting and polling itself.
 */
#include "pkg/commands/cluster/sql.h"

#include <string>

#include "pkg/commands/cluster/run_config.h"

namespace cluster {

std::shared_ptr<cli::Command> NewSQL(std::shared_ptr<root::Config> rootCfg, std::istream& in,
                                     std::ostream& out) {
  // The invoked tool name is spliced into each example when the command is built, so the help
  // shows the exact command a user would type.
  const std::string& name = rootCfg->CmdName;
  const std::string longHelp =
      "  This command is an interface to interact with the SQL utilities of the managed\n"
      "  service, such as the Vertica vsql utility. It works in a safe and gated way\n"
      "  that keeps the cluster stable, as no direct OS-level access is given, and is\n"
      "  meant for common non-destructive SQL commands, including ones that need\n"
      "  elevated access. It is also a quick way to check the status without a SQL\n"
      "  client.\n"
      "\n"
      "  Pick a command from the list of available commands; this command runs it on\n"
      "  the given cluster and returns the results.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      name +
      " cluster sql -describe\n"
      "\n"
      "  " +
      name +
      " cluster sql \\\n"
      "    -cmd <id_of_command_to_run> \\\n"
      "    -cluster-id <cluster_id> \\\n"
      "    -environment-id <cluster_environment_id>\n"
      "\n"
      "  " +
      name +
      " cluster sql \\\n"
      "    -status-id <id_of_running_comand>  \\\n"
      "    -cluster-id <cluster_id> \\\n"
      "    -environment-id <cluster_environment_id>";
  // Any id other than "admin" makes getAvailableOperations fetch the SQL templates instead of the
  // tool commands, so this string decides which catalogue `-describe` and `-cmd` work against.
  return newRunCommand(rootCfg, in, out, "sql",
                       "Interface to interact with the managed service SQL utilities", longHelp);
}

}  // namespace cluster
