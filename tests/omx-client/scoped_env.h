/*
 * Lets a test set or remove process environment variables and puts back what was there when the
 * object is destroyed. Each Set or Unset first records the variable's previous value, or its
 * absence, in saved_. The destructor replays that record newest-first, so a variable changed twice
 * ends with its value from before the first change. Copying is deleted so the restore runs only
 * once.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Sets or removes environment variables for one test and restores them afterwards.
class ScopedEnv {
 public:
  ScopedEnv() = default;
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->second) {
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      } else {
        ::unsetenv(it->first.c_str());
      }
    }
  }

  void Set(const std::string& name, const std::string& value) {
    Save(name);
    ::setenv(name.c_str(), value.c_str(), 1);
  }
  void Unset(const std::string& name) {
    Save(name);
    ::unsetenv(name.c_str());
  }
  // No proxy variable of either letter case stays set.
  void ClearProxies() {
    for (const char* n : {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "NO_PROXY", "no_proxy",
                          "ALL_PROXY", "all_proxy"}) {
      Unset(n);
    }
  }

 private:
  void Save(const std::string& name) {
    const char* old = std::getenv(name.c_str());
    // A null from getenv is stored as nullopt, so the destructor unsets the variable instead of
    // setting it to an empty string.
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace testsupport
