#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pkg/cli/command.h"
#include "pkg/cli/flagset.h"
#include "pkg/configurator/config.h"
#include "pkg/context/context.h"
#include "pkg/errors/errors.h"

namespace omx {
class ClientAPI;
}

namespace root {

// The service's production API endpoint, the default of -url.
inline constexpr char kDefaultUrl[] = "https://api.ombrix.com";

// The one root settings record of the process, shared by every command.
struct Config {
  Config(std::ostream& out, std::string cmdName, std::string shortName,
         std::shared_ptr<configurator::Config> configurator)
      : out(out),
        CmdName(std::move(cmdName)),
        ShortName(std::move(shortName)),
        Configurator(std::move(configurator)) {}

  std::ostream& out;      // where the root reports problems found while it is built
  std::string CmdName;    // program name in synopses and flag-set names: "orv"
  std::string ShortName;  // upper-cased, the environment-variable prefix
  std::shared_ptr<configurator::Config> Configurator;

  // The global settings (-verbose, -token, -client-id, -url).
  bool Verbose = false;
  std::string Token;
  std::string ClientId;
  std::string Url;

  // The service facade; empty until parsing has succeeded.
  std::shared_ptr<omx::ClientAPI> Client;

  // Resets the four global settings to their defaults and defines their flags
  // in fs, bound to this record's fields.
  void RegisterFlags(cli::FlagSet& fs);

  // The help text of any command of the program.
  std::string UsageFunc(const cli::Command& c) const;

  // The root's action: with no known subcommand there is nothing to do but
  // ask for the help text.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

// The number of the flag set's own flags and of its global flags.
std::pair<int, int> countFlags(const cli::FlagSet& fs);

// Whether a flag's usage text marks it as global.
bool globalFlagMatcher(const std::string& usage);

// Builds the root command and the root settings record. The credentials file
// named by configurator and the environment are the root's settings sources.
std::pair<std::shared_ptr<cli::Command>, std::shared_ptr<Config>> New(
    const std::string& cmdName, const std::string& shortName,
    std::shared_ptr<configurator::Config> configurator, std::ostream& out);

}  // namespace root
