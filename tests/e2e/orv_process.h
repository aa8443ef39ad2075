#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/support/process.h"

// Runs the built orv as a user would: the given words after "orv", HOME set to home,
// and only the variables in env besides (nothing of the test's own environment, so
// no proxy or trust setting of the machine leaks in).
namespace e2e {

inline testsupport::ProcessResult RunOrv(const std::string& home, const std::vector<std::string>& words,
                                         const std::map<std::string, std::string>& env) {
  testsupport::ProcessOptions o;
  o.Program = ORV_BINARY;
  o.Args = {"orv"};
  o.Args.insert(o.Args.end(), words.begin(), words.end());
  o.Env = env;
  o.Env["HOME"] = home;
  return testsupport::RunProcess(o);
}

}  // namespace e2e
