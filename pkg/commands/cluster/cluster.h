#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pkg/cli/command.h"
#include "pkg/commands/root/root.h"
#include "pkg/context/context.h"
#include "pkg/errors/errors.h"

namespace cluster {

// The cluster group; its leaves are attached as its subcommands.
struct Config {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;

  // Reached only without a known subcommand: asks for the help text.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

std::shared_ptr<cli::Command> New(std::shared_ptr<root::Config> rootCfg, std::ostream& out);

}  // namespace cluster
