#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "pkg/cli/command.h"
#include "pkg/commands/root/root.h"

namespace cluster {

// `cluster admin`: runs an entry of the service's catalogue of administration
// tool commands on a cluster. in carries the answers to the retry prompt.
std::shared_ptr<cli::Command> NewAdmin(std::shared_ptr<root::Config> rootCfg, std::istream& in,
                                       std::ostream& out);

}  // namespace cluster
