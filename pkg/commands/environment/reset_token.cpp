/*
 * Implements `environment reset-token`. The -id flag fills a ResetEnvironmentConfig, and Exec
 * requires it through ResetEnvironmentValidator's rule. It then asks the client to revoke the
 * environment's token and issue a new one, and prints the reply text with a line feed.
 */
#include "pkg/commands/environment/reset_token.h"

#include "pkg/cli/flagset.h"
#include "pkg/commands/validation.h"
#include "pkg/omx/client_api.h"

namespace environment {

validate::Record ResetEnvironmentValidator::Rules() const {
  validate::Record r{"ResetEnvironmentValidator"};
  // Unlike describe, an empty id is rejected here, so leaving out -id can never widen the reset to
  // any other target.
  r.Text("Id", Id, "required");
  return r;
}

errors::Error ResetEnvironmentConfig::Exec(const context::Context& ctx, const std::vector<std::string>&) {
  // A failed check returns before ResetEnvironmentToken is called, so no token is revoked on bad
  // input.
  if (errors::Error err = commands::CheckParameters(ResetEnvironmentValidator{id}.Rules(), out)) return err;
  auto [text, err] = rootCfg->Client->ResetEnvironmentToken(ctx, id);
  // A failed reset prints nothing and returns the client's error.
  if (err) return err;
  out << text << "\n";
  return {};
}

std::shared_ptr<cli::Command> NewResetToken(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  // Captured by the Exec lambda so that the -id target stays valid after this factory returns.
  auto cfg = std::shared_ptr<ResetEnvironmentConfig>(new ResetEnvironmentConfig{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "reset-token";
  cmd->Flags = std::make_shared<cli::FlagSet>(rootCfg->CmdName + " environment reset-token",
                                              cli::ErrorHandling::ExitOnError, &out);
  cmd->Flags->StringVar(&cfg->id, "id", "", "The ID of the environment");
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " environment reset-token [flags]";
  cmd->ShortHelp = "Revokes the existing token for the environment and creates a new one";
  cmd->LongHelp =
      "  This command revokes the existing token of the environment and creates a new\n"
      "  one.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      rootCfg->CmdName + " environment reset-token -id <environment_id>";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace environment
