/*
 * Derives the credentials directory and file paths from HOME and creates the directory through the
 * injected file system. Each step stops at the first error. For example, HOME=/home/u, DirName "d"
 * and Filename "f" give "/home/u/.d/f".
 */
#include "pkg/configurator/config.h"

#include <cstdlib>

namespace configurator {

std::pair<std::string, errors::Error> Config::configDir() const {
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {"", errors::New("$HOME is not defined")};
  return {std::string(home) + "/." + DirName, {}};
}

std::pair<std::string, errors::Error> Config::ConfigFilePath() const {
  auto [dir, err] = configDir();
  if (err) return {"", err};
  return {dir + "/" + Filename, {}};
}

errors::Error Config::CreateConfigDir() const {
  auto [dir, err] = configDir();
  if (err) return err;
  if (!Fs) return errors::New("configurator: no file system to create " + dir);
  return Fs->MkdirAll(dir, 0755);
}

}  // namespace configurator
