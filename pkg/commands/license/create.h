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

struct CreateConfig {
  std::shared_ptr<root::Config> rootCfg;
  std::ostream& out;
  std::string name{};         // -name
  std::string licenseFile{};  // -license-file: the path of the licence document

  // Uploads the licence document, read whole and unaltered, and prints the new
  // licence as JSON.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);
};

// What is checked before the file is read; LicenseFile is the path.
struct CreateValidator {
  std::string Name;
  std::string LicenseFile;

  validate::Record Rules() const;
};

std::shared_ptr<cli::Command> NewCreate(std::shared_ptr<root::Config> rootCfg, std::ostream& out);

}  // namespace license
