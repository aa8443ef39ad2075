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

struct DeleteConfig {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;
  std::string cluster{};      // -cluster-id
  std::string environment{};  // -environment-id

  // Deletes the cluster and prints the confirmation.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

// What is checked before the cluster is deleted.
struct DeleteValidator {
  std::string Cluster;
  std::string Environment;

  validate::Record Rules() const;
};

std::shared_ptr<cli::Command> NewDelete(std::shared_ptr<root::Config> rootCfg, std::ostream& out);

}  // namespace cluster
