#pragma once

#include <string>
#include <utility>

#include "pkg/errors/errors.h"

namespace fs {

// Reads the whole file at path. Failures read like the system's:
// "open <path>: no such file or directory", "read <path>: is a directory".
std::pair<std::string, errors::Error> ReadFile(const std::string& path);

}  // namespace fs
