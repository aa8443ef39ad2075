/*
 * Builds the "license delete" command, whose -id flag fills a DeleteConfig. Its action checks the
 * id against the "required,min=1" rule, asks the root record's client to delete that licence and
 * prints the client's reply text.
 */
#include "pkg/commands/license/delete.h"

#include "pkg/cli/flagset.h"
#include "pkg/commands/validation.h"
#include "pkg/omx/client_api.h"

namespace license {

validate::Record DeleteValidator::Rules() const {
  validate::Record r{"DeleteValidator"};
  r.Text("Id", Id, "required,min=1");
  return r;
}

errors::Error DeleteConfig::Exec(const context::Context& ctx, const std::vector<std::string>&) {
  // A failed check prints the report and returns the help error, so no delete request is sent
  // without an id.
  if (errors::Error err = commands::CheckParameters(DeleteValidator{id}.Rules(), out)) return err;
  auto [text, err] = rootCfg->Client->DeleteLicense(ctx, id);
  // A client error is returned without anything being printed; on success the reply goes to out
  // with one trailing newline.
  if (err) return err;
  out << text << "\n";
  return {};
}

std::shared_ptr<cli::Command> NewDelete(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  auto cfg = std::shared_ptr<DeleteConfig>(new DeleteConfig{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "delete";
  cmd->Flags = std::make_shared<cli::FlagSet>(rootCfg->CmdName + " license delete",
                                              cli::ErrorHandling::ExitOnError, &out);
  cmd->Flags->StringVar(&cfg->id, "id", "", "The ID of the license");
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " license delete [flags]";
  cmd->ShortHelp = "Deletes a license";
  cmd->LongHelp =
      "  This command deletes an existing managed service license that is not\n"
      "  associated to a running cluster.\n"
      "\n"
      "  Access to a Master Token is needed.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      rootCfg->CmdName + " license delete -id <license_id>";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace license
