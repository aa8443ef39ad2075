#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pkg/cli/command.h"
#include "pkg/commands/root/root.h"
#include "pkg/context/context.h"
#include "pkg/errors/errors.h"

namespace environment {

struct InitConfig {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;
  bool cf = false;  // -cloudformation

  // Prints the CloudFormation template exactly as the service sent it; without
  // -cloudformation there is no other kind to fetch, so it asks for help.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

std::shared_ptr<cli::Command> NewInit(std::shared_ptr<root::Config> rootCfg, std::ostream& out);

}  // namespace environment
