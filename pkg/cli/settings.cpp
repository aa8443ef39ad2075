/*
 * Fills the flags the command line left unset, first from a config file and then from environment
 * variables, using the flag set's public Set. ApplySettings takes a snapshot of the given flags
 * and hands it to applyConfigFile, whose parser callback skips those names. It then runs
 * applyEnvironment, which checks Given live and so also skips the flags the file set.
 */
#include "pkg/cli/settings.h"

#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

#include "pkg/fs/path_error.h"
#include "pkg/fs/read_file.h"
#include "pkg/text/quote.h"

namespace cli {
namespace {

std::vector<std::string> splitAtCommas(const std::string& value) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = value.find(',', start);
    // The last piece is always pushed, so "" gives one empty piece and "a," gives "a" and "".
    if (comma == std::string::npos) {
      pieces.push_back(value.substr(start));
      return pieces;
    }
    pieces.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
}

errors::Error applyConfigFile(FlagSet& fs, const Settings& settings, const std::set<std::string>& given) {
  auto [bytes, readErr] = fs::ReadFile(settings.ConfigFile);
  if (readErr) {
    const fs::PathError* failure = errors::As<fs::PathError>(readErr);
    // Only an open failure counts as a missing file; other read failures go through the parser's
    // ReadFailure wording.
    if (failure && failure->Op == "open") return settings.AllowMissingConfigFile ? errors::Error() : readErr;
    return settings.Parser.ReadFailure ? settings.Parser.ReadFailure(readErr) : readErr;
  }
  if (!settings.Parser.Parse) return {};

  std::istringstream in(bytes);
  return settings.Parser.Parse(in, [&](const std::string& name, const std::string& value) -> errors::Error {
    // This check comes before the given test, so a name the flag set lacks is an error even if it
    // would have been skipped.
    if (!fs.Lookup(name))
      return errors::New("config file flag " + text::Quote(name) + " not defined in flag set");
    if (given.count(name)) return {};  // the command line wins
    if (auto err = fs.Set(name, value)) {
      return errors::Wrap(err,
                          "error setting flag " + text::Quote(name) + " from config file: " + err.Message());
    }
    return {};
  });
}

errors::Error applyEnvironment(FlagSet& fs, const Settings& settings) {
  std::vector<std::string> problems;
  for (const Flag* flag : fs.Sorted()) {
    if (fs.Given(flag->Name)) continue;
    const std::string key = EnvVarName(settings.EnvVarPrefix, flag->Name);
    std::optional<std::string> value;
    if (settings.LookupEnv) {
      value = settings.LookupEnv(key);
    } else if (const char* v = std::getenv(key.c_str())) {
      value = v;
    }
    if (!value || value->empty()) continue;
    // Each piece is set in turn, so a string flag ends up with the last piece: a value of "a,b"
    // leaves "b".
    for (const std::string& piece : splitAtCommas(*value)) {
      // Failures are collected rather than returned, so every variable is tried and all problems
      // are reported together, joined by "; ".
      if (auto err = fs.Set(flag->Name, piece)) {
        problems.push_back("error setting flag " + text::Quote(flag->Name) + " from env var " +
                           text::Quote(key) + ": " + err.Message());
      }
    }
  }
  if (problems.empty()) return {};
  std::string joined;
  for (std::size_t i = 0; i < problems.size(); ++i) {
    if (i > 0) joined += "; ";
    joined += problems[i];
  }
  return errors::New("error parsing env vars: " + joined);
}

}  // namespace

std::string EnvVarName(const std::string& prefix, const std::string& flagName) {
  // With prefix "APP", the flag "log.level" becomes "APP_LOG_LEVEL".
  std::string key = flagName;
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '-' || c == '.' || c == '/') c = '_';
  }
  return prefix + "_" + key;
}

errors::Error ApplySettings(FlagSet& fs, const Settings& settings) {
  // Snapshot what the command line gave: a flag the file sets twice keeps its last value.
  std::set<std::string> given;
  for (const Flag* flag : fs.Sorted()) {
    if (fs.Given(flag->Name)) given.insert(flag->Name);
  }
  if (!settings.ConfigFile.empty()) {
    if (auto err = applyConfigFile(fs, settings, given)) return err;
  }
  // Flags the file set now count as given, so the environment leaves them alone.
  if (!settings.EnvVarPrefix.empty()) return applyEnvironment(fs, settings);
  return {};
}

}  // namespace cli
