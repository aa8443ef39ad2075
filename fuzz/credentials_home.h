#pragma once

// A private home directory for the credentials fuzzers: HOME points at a new folder
// (in memory under /dev/shm when there is one: the file is rewritten for every input),
// so the root reads the credentials file we write and never the user's own. The ORV_
// variables are cleared so that only the file decides the settings. The folder is
// removed when the process exits.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "pkg/configurator/config.h"
#include "pkg/fs/fs.h"

namespace fuzzing {

class CredentialsHome {
 public:
  CredentialsHome() {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    if (::access("/dev/shm", W_OK) == 0) base = "/dev/shm";
    std::string pattern = base + "/orv-fuzz-home-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("cannot create a home directory for the fuzzer");
      std::abort();
    }
    ::setenv("HOME", pattern.c_str(), 1);
    for (const char* name : {"ORV_VERBOSE", "ORV_TOKEN", "ORV_CLIENT_ID", "ORV_URL"}) ::unsetenv(name);
    locator = std::make_shared<configurator::Config>(
        configurator::Config{"orv", "credentials", std::make_shared<fs::FileSystem>()});
    if (locator->CreateConfigDir() || locator->ConfigFilePath().second) {
      std::fprintf(stderr, "cannot prepare the credentials directory under %s\n", pattern.c_str());
      std::abort();
    }
    path = locator->ConfigFilePath().first;
    Cleanup().home = pattern;
    Cleanup().file = path;
    std::atexit([] {
      ::unlink(Cleanup().file.c_str());
      ::rmdir((Cleanup().home + "/.orv").c_str());
      ::rmdir(Cleanup().home.c_str());
    });
  }

  // Replaces the credentials file's content.
  void Write(std::string_view bytes) const {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      std::abort();
    }
  }

  std::shared_ptr<configurator::Config> locator;
  std::string path;

 private:
  struct Paths {
    std::string home, file;
  };
  static Paths& Cleanup() {
    static Paths paths;
    return paths;
  }
};

}  // namespace fuzzing
