/*
 * Builds the root command and the one settings record that every command shares. The root flag set
 * gets the global flags, and the credentials file path comes from the configurator. The
 * environment prefix, the YAML parser and that path become the root's settings sources. The record
 * is returned alongside the command so that subcommand constructors can bind to it.
 */
#include "pkg/commands/root/root.h"

#include <cctype>

#include "pkg/yaml/reader.h"

namespace root {
namespace {

std::string upper(std::string s) {
  // Each byte goes through unsigned char first, because passing a negative char to toupper is
  // undefined; for example, "abc" becomes "ABC".
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The credentials file is YAML; a failure to read it is worded like the
// reader's own failures.
cli::ConfigFileParser yamlParser() {
  cli::ConfigFileParser parser;
  parser.Parse = [](std::istream& in, const cli::SetFunc& set) { return yaml::ParseEntries(in, set); };
  parser.ReadFailure = [](const errors::Error& err) {
    // The wrapped error repeats the cause's text after the prefix, because Wrap keeps only the
    // text it is given.
    return errors::Wrap(err, "error parsing YAML config: " + err.Message());
  };
  return parser;
}

}  // namespace

void Config::RegisterFlags(cli::FlagSet& fs) {
  fs.BoolVar(&Verbose, "verbose", false, "GLOBAL Log verbose output");
  fs.StringVar(&Token, "token", "", "GLOBAL The token to call the service API");
  fs.StringVar(&ClientId, "client-id", "", "GLOBAL The ID of the client");
  fs.StringVar(&Url, "url", kDefaultUrl, "GLOBAL The URL of the service API");
}

errors::Error Config::Exec(const context::Context&, const std::vector<std::string>&) {
  return cli::ErrHelp();
}

std::pair<std::shared_ptr<cli::Command>, std::shared_ptr<Config>> New(
    const std::string& cmdName, const std::string& shortName,
    std::shared_ptr<configurator::Config> configurator, std::ostream& out) {
  auto cfg = std::make_shared<Config>(out, cmdName, shortName, std::move(configurator));

  auto cmd = std::make_shared<cli::Command>();
  cmd->Flags = std::make_shared<cli::FlagSet>(cmdName, cli::ErrorHandling::ExitOnError, &out);
  cfg->RegisterFlags(*cmd->Flags);

  // Without a path the program still runs; it just reads no credentials file.
  std::string path;
  if (cfg->Configurator) {
    auto [p, err] = cfg->Configurator->ConfigFilePath();
    // A path error is reported to out and otherwise ignored, which leaves path empty.
    if (err) {
      out << "Could not retrive the configuration file path: " << err.Message() << "\n";
    } else {
      path = p;
    }
  }

  cmd->ShortUsage = cmdName + " <subcommand> [args]";
  cmd->LongHelp = "  The available commands to manage data warehouse resources are listed below.";

  cli::Settings sources;
  sources.EnvVarPrefix = upper(shortName);
  sources.ConfigFile = path;
  sources.Parser = yamlParser();
  // With this set, a credentials file that does not exist is no error; flags and environment
  // variables still apply.
  sources.AllowMissingConfigFile = true;
  cmd->Sources = std::move(sources);

  // The record outlives every command, so the renderer and action may hold it.
  cmd->UsageFunc = [cfg](const cli::Command& c) { return cfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return {cmd, cfg};
}

}  // namespace root
