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

struct CreateConfig {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;
  std::string name{};           // -name
  std::string awsIamRoleArn{};  // -aws-iam-role-arn

  // Creates the environment and prints it (with its new token) as JSON.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

// What is checked before the environment is created.
struct CreateValidator {
  std::string Name;
  std::string IamRole;

  validate::Record Rules() const;
};

std::shared_ptr<cli::Command> NewCreate(std::shared_ptr<root::Config> rootCfg, std::ostream& out);

}  // namespace environment
