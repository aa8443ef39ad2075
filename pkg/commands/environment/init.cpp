/*
 * Implements `environment init`. Exec refuses to run without -cloudformation, then fetches the
 * template through InitEnvironment. It writes the template to out unchanged, so that the output
 * can be redirected straight into a file.
 */
#include "pkg/commands/environment/init.h"

#include "pkg/cli/flagset.h"
#include "pkg/omx/client_api.h"

namespace environment {

errors::Error InitConfig::Exec(const context::Context& ctx, const std::vector<std::string>&) {
  // Checked before any request, so a bare `init` makes no call and only returns the help error.
  if (!cf) return cli::ErrHelp();
  // InitResult carries its own err in place of a text and error pair, and it is tested before
  // Template is read.
  omx::InitResult result = rootCfg->Client->InitEnvironment(ctx);
  // On failure nothing reaches out, so a redirected file is left empty and not half-written with
  // an error message.
  if (result.err) return result.err;
  // The template is a file to be saved as is: nothing may be added to it.
  out << result.Template;
  return {};
}

std::shared_ptr<cli::Command> NewInit(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  auto cfg = std::shared_ptr<InitConfig>(new InitConfig{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "init";
  cmd->Flags = std::make_shared<cli::FlagSet>(rootCfg->CmdName + " environment init",
                                              cli::ErrorHandling::ExitOnError, &out);
  // Defaults to false, so the flag must be given explicitly for Exec to fetch anything.
  cmd->Flags->BoolVar(&cfg->cf, "cloudformation", false, "Downloads the CloudFormation YAML template");
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " environment init [flags]";
  cmd->ShortHelp = "Downloads a template to be applied in the user's AWS account";
  cmd->LongHelp =
      "  This command downloads an AWS CloudFormation stack template, in YAML, that\n"
      "  contains the role needed to manage resources in the target AWS account.\n"
      "\n"
      "  The output is the text of the template: copy it, or redirect it to a file.\n"
      "  Only CloudFormation is supported for now.\n"
      "\n"
      "  Instructions can be found in the online documentation of the command-line\n"
      "  tool.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      rootCfg->CmdName + " environment init -cloudformation > omx_init_template.yml";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace environment
