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

struct DescribeConfig {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;
  std::string id{};  // -id

  // Prints one licence as JSON when -id is given, else all of them.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

// Nothing is required: without an id every licence is described.
struct DescribeValidator {
  std::string Id;

  validate::Record Rules() const;
};

// Its flag set writes flag errors and help to standard error, keeping standard
// output for the JSON alone.
std::shared_ptr<cli::Command> NewDescribe(std::shared_ptr<root::Config> rootCfg, std::ostream& out);

}  // namespace license
