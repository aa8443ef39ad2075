/*
 * Builds the "license describe" command. Its action chooses between the client's list-all call and
 * its single-licence call by whether -id was given, then prints the returned text with a newline.
 */
#include "pkg/commands/license/describe.h"

#include "pkg/cli/flagset.h"
#include "pkg/commands/validation.h"
#include "pkg/omx/client_api.h"

namespace license {

validate::Record DescribeValidator::Rules() const {
  validate::Record r{"DescribeValidator"};
  // No rule string is given for Id; an empty id is the case Exec treats as a request for every
  // licence.
  r.Text("Id", Id);
  return r;
}

errors::Error DescribeConfig::Exec(const context::Context& ctx, const std::vector<std::string>&) {
  if (errors::Error err = commands::CheckParameters(DescribeValidator{id}.Rules(), out)) return err;
  // For example, no -id calls DescribeLicenses, while -id 42 calls DescribeLicense with "42". Both
  // calls return text and an error in the same shape, so one structured binding covers either
  // branch.
  auto [text, err] =
      id.empty() ? rootCfg->Client->DescribeLicenses(ctx) : rootCfg->Client->DescribeLicense(ctx, id);
  if (err) return err;
  out << text << "\n";
  return {};
}

std::shared_ptr<cli::Command> NewDescribe(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  auto cfg = std::shared_ptr<DescribeConfig>(new DescribeConfig{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "describe";
  // No output stream: the flag set's default, standard error.
  cmd->Flags =
      std::make_shared<cli::FlagSet>(rootCfg->CmdName + " license describe", cli::ErrorHandling::ExitOnError);
  cmd->Flags->StringVar(&cfg->id, "id", "", "The ID of the license");
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " license describe [flags]";
  cmd->ShortHelp = "Describes the licenses, if -id is set then it will only describe said license";
  cmd->LongHelp =
      "  This command shows the details of all the licenses that the token has access\n"
      "  to. If -id is set, it only shows the details of that license.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      rootCfg->CmdName +
      " license describe\n"
      "\n"
      "  " +
      rootCfg->CmdName + " license describe -id <license>";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace license
