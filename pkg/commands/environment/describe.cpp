/*
 * Implements `environment describe`. Exec chooses between two client calls on whether -id is
 * empty: DescribeEnvironments when it is, DescribeEnvironment for that one id otherwise. In either
 * case the reply text is printed with a line feed.
 */
#include "pkg/commands/environment/describe.h"

#include "pkg/cli/flagset.h"
#include "pkg/commands/validation.h"
#include "pkg/omx/client_api.h"

namespace environment {

validate::Record DescribeValidator::Rules() const {
  validate::Record r{"DescribeValidator"};
  // Id has no rule, so an empty id passes the check; that empty value is what selects the call
  // that lists every environment.
  r.Text("Id", Id);
  return r;
}

errors::Error DescribeConfig::Exec(const context::Context& ctx, const std::vector<std::string>&) {
  if (errors::Error err = commands::CheckParameters(DescribeValidator{id}.Rules(), out)) return err;
  // Empty id picks the listing. For example `describe` alone calls DescribeEnvironments, while
  // `describe -id abc` calls DescribeEnvironment with "abc".
  auto [text, err] =
      id.empty() ? rootCfg->Client->DescribeEnvironments(ctx) : rootCfg->Client->DescribeEnvironment(ctx, id);
  // A failed call returns before anything is printed.
  if (err) return err;
  out << text << "\n";
  return {};
}

std::shared_ptr<cli::Command> NewDescribe(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  // Shared with the Exec lambda so the -id target outlives this factory.
  auto cfg = std::shared_ptr<DescribeConfig>(new DescribeConfig{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "describe";
  // No output stream: the flag set's default, standard error.
  cmd->Flags = std::make_shared<cli::FlagSet>(rootCfg->CmdName + " environment describe",
                                              cli::ErrorHandling::ExitOnError);
  // The default "" leaves the command in listing mode unless -id is given.
  cmd->Flags->StringVar(&cfg->id, "id", "", "The ID of the environment");
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " environment describe [flags]";
  cmd->ShortHelp = "Describes the environments, if -id is set then it will only describe said environment";
  cmd->LongHelp =
      "  This command shows the details of all the environments that the token has\n"
      "  access to. If -id is set, it only shows the details of that environment.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      rootCfg->CmdName +
      " environment describe\n"
      "\n"
      "  " +
      rootCfg->CmdName + " environment describe -id <environment_id>";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace environment
