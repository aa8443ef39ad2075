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

namespace license {

struct DeleteConfig {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;
  std::string id{};  // -id

  // Deletes the licence and prints the confirmation.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

// What is checked before the licence is deleted.
struct DeleteValidator {
  std::string Id;

  validate::Record Rules() const;
};

std::shared_ptr<cli::Command> NewDelete(std::shared_ptr<root::Config> rootCfg, std::ostream& out);

}  // namespace license
