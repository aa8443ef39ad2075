#pragma once

#include <functional>
#include <istream>
#include <optional>
#include <string>

#include "pkg/cli/flagset.h"
#include "pkg/errors/errors.h"

namespace cli {

// Sets one flag from (name, value text); returns the error that stops reading.
using SetFunc = std::function<errors::Error(const std::string& name, const std::string& value)>;

// Reads a config file's entries and calls set for every value of every entry.
struct ConfigFileParser {
  std::function<errors::Error(std::istream& in, const SetFunc& set)> Parse;
  // Words a failure to read the file (such as "read PATH: is a directory") the
  // way Parse words its own failures; when unset the failure is returned as is.
  std::function<errors::Error(const errors::Error& readErr)> ReadFailure;
};

// Where a command's flags may also come from, for flags the command line did
// not give: a config file first, then environment variables.
struct Settings {
  // Variables are named PREFIX_FLAG-NAME, upper-cased, with "-", "." and "/"
  // turned into "_". Empty: the environment is not read.
  std::string EnvVarPrefix;
  // Path of the config file; empty: no file is read.
  std::string ConfigFile;
  ConfigFileParser Parser;
  // When true a file that cannot be opened, for whatever reason, is skipped
  // without a message; otherwise it is an error.
  bool AllowMissingConfigFile = false;
  // Reads one variable; unset means the process environment.
  std::function<std::optional<std::string>(const std::string& name)> LookupEnv;
};

// The variable read for a flag: prefix, "_", the name upper-cased with "-",
// "." and "/" replaced by "_".
std::string EnvVarName(const std::string& prefix, const std::string& flagName);

// Applies the settings to a flag set whose command line was parsed already:
// file values for flags the command line did not give, then environment values
// (split at commas, each piece set in turn) for flags neither gave.
errors::Error ApplySettings(FlagSet& fs, const Settings& settings);

}  // namespace cli
