/*
 * Turns a validation record into the shared pre-call check: an empty report passes, and any report
 * text becomes the help error.
 */
#include "pkg/commands/validation.h"

#include <string>

#include "pkg/cli/flagset.h"

namespace commands {

errors::Error CheckParameters(const validate::Record& record, std::ostream& out) {
  const std::string report = record.Report();
  if (report.empty()) return {};
  out << "Missing parameters: \n" << report << "\n";
  return cli::ErrHelp();
}

}  // namespace commands
