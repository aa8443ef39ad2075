#pragma once

#include <ostream>

#include "pkg/errors/errors.h"
#include "pkg/validate/validate.h"

namespace commands {

// Validates a command's parameters before anything is sent. On failure the
// report goes to out as "Missing parameters: \n<report>\n" and the help error
// is returned, so the command's help text follows; no error when all pass.
errors::Error CheckParameters(const validate::Record& record, std::ostream& out);

}  // namespace commands
