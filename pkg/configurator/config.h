#pragma once

#include <memory>
#include <string>
#include <utility>

#include "pkg/errors/errors.h"
#include "pkg/fs/fs.h"

// Where the credentials file lives: "<HOME>/.<DirName>/<Filename>".
namespace configurator {

struct Config {
  std::string DirName;   // "orv": the directory's name without its leading dot
  std::string Filename;  // "credentials"
  std::shared_ptr<fs::Fs> Fs;

  // The credentials directory. Paths are joined as text and never normalised,
  // so HOME=/home/u/ gives "/home/u//.orv". Fails with "$HOME is not defined"
  // when HOME is unset or empty.
  std::pair<std::string, errors::Error> configDir() const;
  // The credentials file inside configDir().
  std::pair<std::string, errors::Error> ConfigFilePath() const;
  // Creates the credentials directory and any missing parent with 0755 (less
  // the umask) through Fs; an existing directory is success.
  errors::Error CreateConfigDir() const;
};

}  // namespace configurator
