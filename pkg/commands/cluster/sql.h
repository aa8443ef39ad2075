#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "pkg/cli/command.h"
#include "pkg/commands/root/root.h"

namespace cluster {

// `cluster sql`: runs an entry of the service's catalogue of SQL templates on a
// cluster. in carries the answers to the retry prompt.
std::shared_ptr<cli::Command> NewSQL(std::shared_ptr<root::Config> rootCfg, std::istream& in,
                                     std::ostream& out);

}  // namespace cluster
