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

namespace cluster {

struct DescribeConfig {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;
  std::string cluster{};      // -cluster-id
  std::string environment{};  // -environment-id
  bool onlyActive = false;    // -only-active

  // Prints one cluster as JSON when -cluster-id is given, else the clusters of
  // the environment (only the active ones with -only-active).
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

// What is checked before the service is asked; the environment comes first.
struct DescribeValidator {
  std::string Environment;
  std::string Cluster;

  validate::Record Rules() const;
};

std::shared_ptr<cli::Command> NewDescribe(std::shared_ptr<root::Config> rootCfg, std::ostream& out);

}  // namespace cluster
