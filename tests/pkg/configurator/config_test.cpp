/*
 * Tests how Config finds its directory and file from the HOME variable, and how it creates that
 * directory through the fs::Fs it is given. ScopedHome sets or clears HOME for one scope.
 * RecordingFs records each MkdirAll path and mode and returns a chosen error. The last two tests
 * use the real FileSystem inside a temporary directory. The expected paths are plain text joins of
 * HOME, ".orv" and "credentials".
 */
#include "pkg/configurator/config.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "tests/pkg/fs/temp_dir.h"

namespace configurator {
namespace {

// Sets or unsets HOME for one test and puts the old value back afterwards.
class ScopedHome {
 public:
  // The old value is read before the change so the destructor can restore it; a null value unsets
  // HOME.
  explicit ScopedHome(const char* value) {
    if (const char* old = std::getenv("HOME")) old_ = old;
    if (value) {
      ::setenv("HOME", value, 1);
    } else {
      ::unsetenv("HOME");
    }
  }
  ~ScopedHome() {
    if (old_) {
      ::setenv("HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }

 private:
  std::optional<std::string> old_;
};

// Only MkdirAll does anything: it appends (path, mode) to mkdirs and returns mkdirErr, which is
// empty unless a test sets it.
class RecordingFs : public fs::Fs {
 public:
  std::vector<std::pair<std::string, unsigned>> mkdirs;
  errors::Error mkdirErr;

  std::pair<std::unique_ptr<fs::F>, errors::Error> Create(const std::string&) override { return {}; }
  errors::Error MkdirAll(const std::string& path, unsigned perm) override {
    mkdirs.emplace_back(path, perm);
    return mkdirErr;
  }
  fs::TempFile CreateTemp(const std::string&, const std::string&) override { return {}; }
  errors::Error Rename(const std::string&, const std::string&) override { return {}; }
  errors::Error Remove(const std::string&) override { return {}; }
};

Config MakeConfig(std::shared_ptr<fs::Fs> fsys) { return Config{"orv", "credentials", std::move(fsys)}; }

TEST(Config, PathsJoinHomeAsTextWithoutNormalising) {
  struct Case {
    const char* home;
    std::string dir;
    std::string file;
  };
  // A trailing slash in HOME is kept, so "/home/u/" gives "/home/u//.orv", and a relative HOME
  // stays relative.
  const std::vector<Case> cases = {
      {"/home/u", "/home/u/.orv", "/home/u/.orv/credentials"},
      {"/home/u/", "/home/u//.orv", "/home/u//.orv/credentials"},
      {"/", "//.orv", "//.orv/credentials"},
      {"relative/home", "relative/home/.orv", "relative/home/.orv/credentials"},
  };
  Config cfg = MakeConfig(std::make_shared<RecordingFs>());
  for (const Case& c : cases) {
    ScopedHome home(c.home);
    auto [dir, derr] = cfg.configDir();
    auto [file, ferr] = cfg.ConfigFilePath();
    EXPECT_FALSE(derr);
    EXPECT_FALSE(ferr);
    EXPECT_EQ(dir, c.dir);
    EXPECT_EQ(file, c.file);
  }
}

TEST(Config, NoHomeFailsEveryLookup) {
  // An unset HOME and an empty one count alike: every lookup fails with the same message and
  // MkdirAll is never reached.
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    ScopedHome home(value);
    auto fsys = std::make_shared<RecordingFs>();
    Config cfg = MakeConfig(fsys);
    auto [dir, derr] = cfg.configDir();
    auto [file, ferr] = cfg.ConfigFilePath();
    EXPECT_EQ(derr.Message(), "$HOME is not defined");
    EXPECT_EQ(ferr.Message(), "$HOME is not defined");
    EXPECT_EQ(cfg.CreateConfigDir().Message(), "$HOME is not defined");
    EXPECT_EQ(dir, "");
    EXPECT_EQ(file, "");
    EXPECT_TRUE(fsys->mkdirs.empty());
  }
}

TEST(Config, CreateConfigDirAsksTheSeamFor0755AndPassesItsErrorUp) {
  ScopedHome home("/home/u/");
  auto fsys = std::make_shared<RecordingFs>();
  Config cfg = MakeConfig(fsys);
  EXPECT_FALSE(cfg.CreateConfigDir());
  // The injected error comes back with its text unchanged, and both calls ask for the same path
  // with mode 0755.
  fsys->mkdirErr = errors::New("mkdir /home/u//.orv: permission denied");
  EXPECT_EQ(cfg.CreateConfigDir().Message(), "mkdir /home/u//.orv: permission denied");
  using Call = std::pair<std::string, unsigned>;
  EXPECT_EQ(fsys->mkdirs, (std::vector<Call>{{"/home/u//.orv", 0755u}, {"/home/u//.orv", 0755u}}));
}

TEST(Config, CreateConfigDirWithoutAFileSystemFailsInsteadOfCrashing) {
  ScopedHome home("/home/u");
  Config cfg = MakeConfig(nullptr);
  EXPECT_TRUE(cfg.CreateConfigDir());
}

TEST(Config, CreateConfigDirOnDiskMakesAMissingHomeAndAcceptsAnExistingOne) {
  // With umask 022 the 0755 request survives unchanged; the missing parent home/u is created with
  // the same bits, and a second call on the existing directory still succeeds.
  fs_test::ScopedUmask umask(022);
  fs_test::TempDir tmp;
  ScopedHome home((tmp / "home/u").c_str());
  Config cfg = MakeConfig(std::make_shared<fs::FileSystem>());
  ASSERT_FALSE(cfg.CreateConfigDir());
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "home/u/.orv"));
  EXPECT_EQ(fs_test::PermBits(tmp / "home/u/.orv"), 0755u);
  EXPECT_EQ(fs_test::PermBits(tmp / "home/u"), 0755u);
  EXPECT_FALSE(cfg.CreateConfigDir());
}

TEST(Config, CreateConfigDirUnderAHomeThatIsAFile) {
  fs_test::TempDir tmp;
  fs_test::Spit(tmp / "home", "not a directory");
  ScopedHome home((tmp / "home").c_str());
  Config cfg = MakeConfig(std::make_shared<fs::FileSystem>());
  // When HOME is a regular file the error names HOME itself, the first path that is not a
  // directory, and not the .orv directory below it.
  EXPECT_EQ(cfg.CreateConfigDir().Message(), "mkdir " + (tmp / "home") + ": not a directory");
}

}  // namespace
}  // namespace configurator
