#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "pkg/cli/command.h"
#include "pkg/commands/root/root.h"
#include "pkg/context/context.h"
#include "pkg/errors/errors.h"

namespace version {

// Values fixed when the program is built.
struct ReleaseInfo {
  std::string Version;
  std::string Commit;  // short id of the source commit
  std::string Date;    // build time, as 2020-08-06T21:56:19+0000
};

struct Config {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;
  ReleaseInfo releaseInfo;

  // Prints how the program was invoked, its version, build and date. The
  // positional arguments are ignored.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

std::shared_ptr<cli::Command> New(std::shared_ptr<root::Config> rootCfg, std::ostream& out, ReleaseInfo info);

}  // namespace version
