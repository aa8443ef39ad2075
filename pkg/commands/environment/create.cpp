/*
 * Implements `environment create`. The -name and -aws-iam-role-arn flags fill a CreateConfig, and
 * Exec checks both through CreateValidator's "required" rules. It then asks the client to create
 * the environment and prints the reply text followed by a line feed.
 */
#include "pkg/commands/environment/create.h"

#include "pkg/cli/flagset.h"
#include "pkg/commands/validation.h"
#include "pkg/omx/client_api.h"

namespace environment {

validate::Record CreateValidator::Rules() const {
  validate::Record r{"CreateValidator"};
  // Both fields carry "required"; the names given here, not the flag names, are what the
  // validation report shows.
  r.Text("Name", Name, "required").Text("IamRole", IamRole, "required");
  return r;
}

errors::Error CreateConfig::Exec(const context::Context& ctx, const std::vector<std::string>&) {
  // The validator is built from the parsed flag values at run time; a failed check returns before
  // any create request is sent.
  if (errors::Error err = commands::CheckParameters(CreateValidator{name, awsIamRoleArn}.Rules(), out)) {
    return err;
  }
  auto [text, err] = rootCfg->Client->CreateEnvironment(ctx, name, awsIamRoleArn);
  // A failed request prints nothing and returns its error, so out only ever holds a successful
  // reply.
  if (err) return err;
  out << text << "\n";
  return {};
}

std::shared_ptr<cli::Command> NewCreate(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  // cfg is kept alive by the Exec lambda's capture, which is what keeps the flag targets valid
  // after NewCreate returns.
  auto cfg = std::shared_ptr<CreateConfig>(new CreateConfig{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "create";
  cmd->Flags = std::make_shared<cli::FlagSet>(rootCfg->CmdName + " environment create",
                                              cli::ErrorHandling::ExitOnError, &out);
  // Both flags default to empty, so leaving one out is caught by the "required" rule rather than
  // by the flag parser.
  cmd->Flags->StringVar(&cfg->name, "name", "", "The name of the environment being created");
  cmd->Flags->StringVar(&cfg->awsIamRoleArn, "aws-iam-role-arn", "",
                        "The IAM role ARN on the target AWS account");
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " environment create [flags]";
  cmd->ShortHelp = "Creates a new environment";
  cmd->LongHelp =
      "  This command creates a named managed service environment within which data\n"
      "  warehouse clusters can be created.\n"
      "\n"
      "  Access to a Master Token is needed.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      rootCfg->CmdName +
      " environment create -name <name_of_environment> -aws-iam-role-arn <your_aws_iam_role_arn>";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace environment
