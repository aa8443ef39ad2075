#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pkg/cli/command.h"
#include "pkg/commands/root/root.h"
#include "pkg/context/context.h"
#include "pkg/errors/errors.h"
#include "pkg/validate/validate.h"

namespace environment {

struct ResetEnvironmentConfig {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;
  std::string id{};  // -id

  // Replaces the environment's token and prints the new one as JSON.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

// What is checked before the token is replaced.
struct ResetEnvironmentValidator {
  std::string Id;

  validate::Record Rules() const;
};

std::shared_ptr<cli::Command> NewResetToken(std::shared_ptr<root::Config> rootCfg, std::ostream& out);

}  // namespace environment
