#pragma once

#include <istream>
#include <memory>
#include <ostream>

#include "pkg/cli/command.h"
#include "pkg/commands/root/root.h"
#include "pkg/commands/version/version.h"

namespace commands {

// Builds every group and leaf command, each bound to rootCfg, and attaches them
// under rootCmd in the order the help texts list them. Nothing is parsed.
void AttachAll(cli::Command& rootCmd, const std::shared_ptr<root::Config>& rootCfg,
               const version::ReleaseInfo& releaseInfo, std::istream& in, std::ostream& out);

}  // namespace commands
