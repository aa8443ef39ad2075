/*
 * Builds the "license create" command. Its flags fill a CreateConfig that the action shares.
 * Running it checks both values, reads the named file and sends its bytes, with the name, to the
 * service client held by the root record, then prints the reply text.
 */
#include "pkg/commands/license/create.h"

#include "pkg/cli/flagset.h"
#include "pkg/commands/validation.h"
#include "pkg/fs/read_file.h"
#include "pkg/omx/client_api.h"

namespace license {

validate::Record CreateValidator::Rules() const {
  validate::Record r{"CreateValidator"};
  r.Text("Name", Name, "required").Text("LicenseFile", LicenseFile, "required");
  return r;
}

errors::Error CreateConfig::Exec(const context::Context& ctx, const std::vector<std::string>&) {
  // When either flag is empty, the report and the help error come back before the file is opened
  // or anything is sent.
  if (errors::Error err = commands::CheckParameters(CreateValidator{name, licenseFile}.Rules(), out)) {
    return err;
  }
  // The document is signed text: it travels byte for byte, line ends included.
  auto [content, readErr] = fs::ReadFile(licenseFile);
  if (readErr) return readErr;
  auto [text, err] = rootCfg->Client->CreateLicense(ctx, name, content);
  if (err) return err;
  out << text << "\n";
  return {};
}

std::shared_ptr<cli::Command> NewCreate(std::shared_ptr<root::Config> rootCfg, std::ostream& out) {
  // The config is held by a shared pointer, so the Exec lambda keeps it alive after this returns.
  // That also keeps alive the fields the flags point into.
  auto cfg = std::shared_ptr<CreateConfig>(new CreateConfig{rootCfg, out});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "create";
  cmd->Flags = std::make_shared<cli::FlagSet>(rootCfg->CmdName + " license create",
                                              cli::ErrorHandling::ExitOnError, &out);
  cmd->Flags->StringVar(&cfg->name, "name", "", "The name of the license being created");
  cmd->Flags->StringVar(&cfg->licenseFile, "license-file", "", "The content of the license");
  // The global flags are added after the command's own, binding -token, -url and the others to the
  // shared root record.
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " license create [flags]";
  cmd->ShortHelp = "Creates a new license";
  cmd->LongHelp =
      "  This command creates a named managed service license that can be used to\n"
      "  create data warehouse clusters.\n"
      "\n"
      "  Access to a Master Token is needed.\n"
      "\n"
      "EXAMPLES\n"
      "  " +
      rootCfg->CmdName + " license create -name <name_of_license> -license-file <path_to_license_file>";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace license
