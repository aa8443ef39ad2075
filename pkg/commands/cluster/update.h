#pragma once

#include <cstdint>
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

struct UpdateConfig {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;
  std::string cluster{};         // -cluster-id
  std::string environment{};     // -environment-id
  std::int64_t nodeCount = 0;    // -node-count
  bool protectedDelete = false;  // -protected-delete

  // Sends the node count and the deletion protection, defaults included, and
  // prints the confirmation.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

// What is checked before the update is sent. ProtectedDelete has no rule, so
// that protection can be turned off.
struct UpdateValidator {
  std::string Cluster;
  std::string Environment;
  std::int64_t NodeCount;
  bool ProtectedDelete;

  validate::Record Rules() const;
};

std::shared_ptr<cli::Command> NewUpdate(std::shared_ptr<root::Config> rootCfg, std::ostream& out);

}  // namespace cluster
