/*
 * Tests WriteFileAtomic, which replaces a target file by way of a temporary beside it, first over
 * FakeFs and then on disk. FakeFs keeps files in a map, tracks which temporaries are still open,
 * and can fail one chosen step with an injected error: creating the temporary, writing, syncing,
 * closing or renaming. After any failure the old target must be unchanged, the temporary closed
 * and then removed, and the error must name the target path instead of the temporary's. The
 * on-disk tests check content, owner-only mode, and that no stray file is left in the directory.
 */
#include "pkg/fs/atomic_write.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>

#include "pkg/fs/path_error.h"
#include "tests/pkg/fs/temp_dir.h"

namespace fs {
namespace {

// An in-memory file system that can fail any one step of an atomic write.
enum class Step { kNone, kCreateTemp, kWrite, kSync, kClose, kRename };

// files maps each path to its content, open holds temporaries not yet closed, and removedWhileOpen
// records a Remove on a path still in open.
class FakeFs : public Fs {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> open;
  Step failAt = Step::kNone;
  errors::Error injected;
  bool removedWhileOpen = false;

  // A write that goes through Create instead of CreateTemp would fail here and show up in the
  // test.
  std::pair<std::unique_ptr<F>, errors::Error> Create(const std::string&) override {
    return {nullptr, errors::New("Create is not part of an atomic write")};
  }
  errors::Error MkdirAll(const std::string&, unsigned) override { return {}; }
  TempFile CreateTemp(const std::string& dir, const std::string& pattern) override;
  errors::Error Rename(const std::string& from, const std::string& to) override {
    if (failAt == Step::kRename) return injected;
    // Copying and then erasing makes a rename onto an existing path replace that file's content.
    files[to] = files[from];
    files.erase(from);
    return {};
  }
  errors::Error Remove(const std::string& path) override {
    if (open.count(path)) removedWhileOpen = true;
    files.erase(path);
    return {};
  }
};

class FakeFile : public F {
 public:
  FakeFile(FakeFs& fsys, std::string path) : fsys_(fsys), path_(std::move(path)) {}
  errors::Error Close() override {
    // A second Close finds the path gone and gives ErrInvalid; the path leaves open even when the
    // injected close error is returned.
    if (!fsys_.open.erase(path_)) return ErrInvalid();
    return fsys_.failAt == Step::kClose ? fsys_.injected : errors::Error();
  }
  errors::Error Sync() override { return fsys_.failAt == Step::kSync ? fsys_.injected : errors::Error(); }
  std::pair<std::size_t, errors::Error> WriteString(std::string_view text) override {
    if (fsys_.failAt == Step::kWrite) {
      // A full disk takes part of the text before it fails.
      fsys_.files[path_] += text.substr(0, text.size() / 2);
      return {text.size() / 2, fsys_.injected};
    }
    fsys_.files[path_] += text;
    return {text.size(), {}};
  }

 private:
  FakeFs& fsys_;
  std::string path_;
};

TempFile FakeFs::CreateTemp(const std::string& dir, const std::string& pattern) {
  if (failAt == Step::kCreateTemp) return {nullptr, "", injected};
  // The name is the pattern up to '*' followed by "1234", so ".credentials.tmp-*" in /home/u/.orv
  // gives the tmp path used in the cases below.
  std::string path = dir + "/" + pattern.substr(0, pattern.find('*')) + "1234";
  files[path] = "";
  open.insert(path);
  return {std::make_unique<FakeFile>(*this, path), path, {}};
}

const std::string kTarget = "/home/u/.orv/credentials";
const std::string kOld = "token: old-token\nclient-id: old-client\n";
const std::string kNew = "token: new-token\n";

TEST(WriteFileAtomic, ReplacesTheTargetAndLeavesNothingElse) {
  FakeFs fsys;
  fsys.files[kTarget] = kOld;
  ASSERT_FALSE(WriteFileAtomic(fsys, kTarget, kNew));
  EXPECT_EQ(fsys.files, (std::map<std::string, std::string>{{kTarget, kNew}}));
  EXPECT_TRUE(fsys.open.empty());
}

TEST(WriteFileAtomic, AnyFailedStepKeepsTheOldFileWholeAndRemovesTheTemporary) {
  struct Case {
    const char* label;
    Step step;
    errors::Error injected;
    std::string message;
  };
  const std::string tmp = "/home/u/.orv/.credentials.tmp-1234";
  // Each injected error names the temporary, yet the expected message names the target with the
  // same operation and system text. For rename, the two-path form collapses to the target alone.
  const std::vector<Case> cases = {
      {"create", Step::kCreateTemp, NewPathError("open", "/home/u/.orv/.credentials.tmp-*", EACCES),
       "open /home/u/.orv/credentials: permission denied"},
      {"write", Step::kWrite, NewPathError("write", tmp, ENOSPC),
       "write /home/u/.orv/credentials: no space left on device"},
      {"sync", Step::kSync, NewPathError("sync", tmp, EIO),
       "sync /home/u/.orv/credentials: input/output error"},
      {"close", Step::kClose, NewPathError("close", tmp, EIO),
       "close /home/u/.orv/credentials: input/output error"},
      {"rename", Step::kRename, NewPathError("rename", tmp + " " + kTarget, EISDIR),
       "rename /home/u/.orv/credentials: is a directory"},
      // Errors that are not the system's pass unchanged.
      {"plain", Step::kRename, errors::New("disk on fire"), "disk on fire"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    FakeFs fsys;
    fsys.files[kTarget] = kOld;
    fsys.failAt = c.step;
    fsys.injected = c.injected;
    errors::Error err = WriteFileAtomic(fsys, kTarget, kNew);
    EXPECT_EQ(err.Message(), c.message);
    // Only the old file remains, so the temporary was removed or never made.
    EXPECT_EQ(fsys.files, (std::map<std::string, std::string>{{kTarget, kOld}}));
    EXPECT_TRUE(fsys.open.empty()) << "temporary file left open";
    EXPECT_FALSE(fsys.removedWhileOpen);
  }
}

class WriteFileAtomicOnDisk : public ::testing::Test {
 protected:
  // Sorted file names in the directory, to show that no temporary is left behind.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path()))
      names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs_test::ScopedUmask umask_{022};
  fs_test::TempDir dir_;
  FileSystem fsys_;
};

TEST_F(WriteFileAtomicOnDisk, NewFileIsOwnerOnly) {
  ASSERT_FALSE(WriteFileAtomic(fsys_, dir_ / "credentials", kNew));
  EXPECT_EQ(fs_test::Slurp(dir_ / "credentials"), kNew);
  // Mode 0600 even though umask 022 would allow more.
  EXPECT_EQ(fs_test::PermBits(dir_ / "credentials"), 0600u);
  EXPECT_EQ(Names(), std::vector<std::string>{"credentials"});
}

TEST_F(WriteFileAtomicOnDisk, RewrittenFileHoldsOnlyTheNewTextAndBecomesOwnerOnly) {
  // The old content is far longer than the new, so any tail left by an in-place write would show;
  // its 0644 mode must not carry over either.
  fs_test::Spit(dir_ / "credentials", kOld + std::string(10000, '#'));
  std::filesystem::permissions(dir_ / "credentials", std::filesystem::perms(0644));
  ASSERT_FALSE(WriteFileAtomic(fsys_, dir_ / "credentials", kNew));
  EXPECT_EQ(fs_test::Slurp(dir_ / "credentials"), kNew);
  EXPECT_EQ(fs_test::PermBits(dir_ / "credentials"), 0600u);
  EXPECT_EQ(Names(), std::vector<std::string>{"credentials"});
}

TEST_F(WriteFileAtomicOnDisk, MissingDirectoryNamesTheTarget) {
  std::string target = dir_ / "missing/credentials";
  // Creating the temporary fails first, and this is reported as open on the target.
  EXPECT_EQ(WriteFileAtomic(fsys_, target, kNew).Message(), "open " + target + ": no such file or directory");
}

TEST_F(WriteFileAtomicOnDisk, TargetThatIsADirectoryStaysAndNoTemporaryIsLeft) {
  // Rename onto a directory fails; the directory stays and the temporary is gone.
  std::filesystem::create_directory(dir_ / "credentials");
  EXPECT_EQ(WriteFileAtomic(fsys_, dir_ / "credentials", kNew).Message(),
            "rename " + (dir_ / "credentials") + ": is a directory");
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "credentials"));
  EXPECT_EQ(Names(), std::vector<std::string>{"credentials"});
}

TEST_F(WriteFileAtomicOnDisk, UnwritableDirectoryKeepsTheOldFile) {
  if (fs_test::RunningAsRoot()) GTEST_SKIP() << "root may write anywhere";
  fs_test::Spit(dir_ / "credentials", kOld);
  // Mode 0500 forbids creating the temporary, so the old file stays as it was.
  std::filesystem::permissions(dir_.path(), std::filesystem::perms(0500));
  EXPECT_EQ(WriteFileAtomic(fsys_, dir_ / "credentials", kNew).Message(),
            "open " + (dir_ / "credentials") + ": permission denied");
  EXPECT_EQ(fs_test::Slurp(dir_ / "credentials"), kOld);
}

}  // namespace
}  // namespace fs
