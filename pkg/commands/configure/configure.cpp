#include "pkg/commands/configure/configure.h"

#include <algorithm>

#include "pkg/cli/flagset.h"
#include "pkg/fs/atomic_write.h"
#include "pkg/yaml/writer.h"

namespace configure {
namespace {

// The end of the input before an answer's line feed.
const errors::Error& ErrEOF() {
  static const errors::Error err = errors::New("EOF");
  return err;
}

}  // namespace

std::string Marshal(const Configuration& c) {
  std::vector<yaml::Entry> entries{{"token", c.Token}};
  if (!c.ClientID.empty()) entries.push_back({"client-id", c.ClientID});
  if (!c.APIUrl.empty()) entries.push_back({"url", c.APIUrl});
  return yaml::WriteEntries(entries);
}

std::pair<std::string, errors::Error> Config::readString(std::istream& reader, char delim) {
  std::string line;
  std::getline(reader, line, delim);
  // getline stops early only at the end of the input or on a failure; a line
  // without its delimiter is incomplete and is not taken as an answer.
  if (reader.eof()) return {"", ErrEOF()};
  if (reader.fail()) return {"", errors::New("read error")};
  std::erase(line, '\n');
  return {line, {}};
}

std::pair<Configuration, errors::Error> Config::getUserInput(std::istream& reader) {
  Configuration c;
  // Each prompt is flushed so the user sees it before we wait for the answer.
  out << "Token type [M = Master][E = Environment]: " << std::flush;
  auto [tokenType, err] = readString(reader, '\n');
  if (err) return {{}, err};

  out << "Token: " << std::flush;
  std::tie(c.Token, err) = readString(reader, '\n');
  if (err) return {{}, err};

  // Only a master token comes with a client id.
  if (tokenType == "M" || tokenType == "m") {
    out << "Client ID: " << std::flush;
    std::tie(c.ClientID, err) = readString(reader, '\n');
    if (err) return {{}, err};
  }
  return {c, {}};
}

errors::Error Config::writeToFile(const Configuration& c) {
  const std::string text = Marshal(c);
  const auto& location = rootCfg->Configurator;
  if (!location || !location->Fs) return errors::New("no credentials location");
  if (errors::Error err = location->CreateConfigDir()) return err;
  auto [path, err] = location->ConfigFilePath();
  if (err) return err;
  // Written beside the old file and renamed over it, so the stored token is
  // never lost to a failed or interrupted write.
  return fs::WriteFileAtomic(*location->Fs, path, text);
}

errors::Error Config::Exec(const context::Context&, const std::vector<std::string>&) {
  auto [answers, err] = getUserInput(in);
  if (err) {
    out << "Error reading user input: \n" << err.Message() << "\n";
    return cli::ErrHelp();
  }
  if (errors::Error writeErr = writeToFile(answers)) {
    out << "Error writing configuration to file: \n" << writeErr.Message() << "\n";
    return cli::ErrHelp();
  }
  return {};
}

std::shared_ptr<cli::Command> New(std::shared_ptr<root::Config> rootCfg, std::istream& in,
                                  std::ostream& out) {
  auto cfg = std::shared_ptr<Config>(new Config{rootCfg, out, in});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = "configure";
  cmd->Flags =
      std::make_shared<cli::FlagSet>(rootCfg->CmdName + " configure", cli::ErrorHandling::ExitOnError, &out);
  rootCfg->RegisterFlags(*cmd->Flags);
  cmd->ShortUsage = rootCfg->CmdName + " configure";
  cmd->ShortHelp = "Configures the local machine to manage the managed service";
  cmd->LongHelp =
      "  This command is used to set up the local machine to manage the data warehouse\n"
      "  environments and clusters.\n"
      "\n"
      "  The configuration can use a master token or an environment token, which differ\n"
      "  in the scope they allow.\n"
      "\n"
      "  A master token allows management of all environments and clusters, while an\n"
      "  environment token reduces the scope to the single environment it was generated\n"
      "  for.\n"
      "\n"
      "  The Client ID and Master Token is available using the Ombrix web console.";
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace configure
