/*
 * Tests the real FileSystem and its File handles inside a temporary directory with umask 022, so
 * permission bits can be compared exactly. Each failure is checked by its message: the operation,
 * the path or paths, and the system's text. Write failures are also checked by the PathError's
 * errno. Files made by Create and CreateTemp are owner-only, and directories made by MkdirAll get
 * the requested bits less the umask.
 */
#include "pkg/fs/fs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "pkg/fs/file.h"
#include "pkg/fs/path_error.h"
#include "tests/pkg/fs/temp_dir.h"

namespace fs {
namespace {

using fs_test::PermBits;
using fs_test::Slurp;
using fs_test::Spit;

class FileSystemTest : public ::testing::Test {
 protected:
  fs_test::ScopedUmask umask_{022};
  fs_test::TempDir dir_;
  FileSystem fsys_;
};

TEST_F(FileSystemTest, CreateMakesAnOwnerOnlyFileAndWritesThrough) {
  std::string path = dir_ / "credentials";
  auto [file, err] = fsys_.Create(path);
  ASSERT_FALSE(err) << err.Message();
  auto [n, werr] = file->WriteString("token: abc\n");
  EXPECT_FALSE(werr);
  // The count is the number of bytes written: 11 for "token: abc\n".
  EXPECT_EQ(n, 11u);
  EXPECT_FALSE(file->Sync());
  EXPECT_FALSE(file->Close());
  EXPECT_EQ(Slurp(path), "token: abc\n");
  EXPECT_EQ(PermBits(path), 0600u);
}

TEST_F(FileSystemTest, CreateCutsAnExistingLongerFile) {
  std::string path = dir_ / "credentials";
  // The old content is longer than the new, so the file must be cut, not overwritten in place.
  Spit(path, "token: a-much-longer-old-token\nclient-id: old\n");
  auto [file, err] = fsys_.Create(path);
  ASSERT_FALSE(err);
  file->WriteString("token: new\n");
  file->Close();
  EXPECT_EQ(Slurp(path), "token: new\n");
}

TEST_F(FileSystemTest, CreateReportsTheSystemsError) {
  struct Case {
    std::string path;
    std::string message;
  };
  Spit(dir_ / "plain", "x");
  std::filesystem::create_directory(dir_ / "sub");
  // A missing parent, a directory as the target and a regular file as the parent each give a null
  // file and an open error naming the full path.
  const std::vector<Case> cases = {
      {dir_ / "missing/credentials",
       "open " + (dir_ / "missing/credentials") + ": no such file or directory"},
      {dir_ / "sub", "open " + (dir_ / "sub") + ": is a directory"},
      {dir_ / "plain/credentials", "open " + (dir_ / "plain/credentials") + ": not a directory"},
  };
  for (const Case& c : cases) {
    auto [file, err] = fsys_.Create(c.path);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(err.Message(), c.message);
  }
}

TEST_F(FileSystemTest, CreateInAnUnwritableDirectoryIsPermissionDenied) {
  if (fs_test::RunningAsRoot()) GTEST_SKIP() << "root may write anywhere";
  std::filesystem::create_directory(dir_ / "ro");
  // Owner read and search only, so no file can be made inside.
  std::filesystem::permissions(dir_ / "ro",
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  auto [file, err] = fsys_.Create(dir_ / "ro/credentials");
  EXPECT_EQ(err.Message(), "open " + (dir_ / "ro/credentials") + ": permission denied");
}

TEST(File, OperationsWithoutAnOpenFileAreInvalidArgument) {
  // A default File has nothing open: every operation gives ErrInvalid, whose text is "invalid
  // argument", and a write counts 0 bytes.
  File never;
  EXPECT_EQ(never.Close().Message(), "invalid argument");
  EXPECT_TRUE(errors::Is(never.Sync(), ErrInvalid()));
  auto [n, err] = never.WriteString("x");
  EXPECT_EQ(n, 0u);
  EXPECT_TRUE(errors::Is(err, ErrInvalid()));
}

TEST_F(FileSystemTest, SecondCloseIsInvalidArgument) {
  auto [file, err] = fsys_.Create(dir_ / "f");
  ASSERT_FALSE(err);
  EXPECT_FALSE(file->Close());
  // After Close the handle behaves as if never opened, for both Close and WriteString.
  EXPECT_TRUE(errors::Is(file->Close(), ErrInvalid()));
  EXPECT_TRUE(errors::Is(file->WriteString("late").second, ErrInvalid()));
}

TEST(File, WriteErrorNamesTheFile) {
  // /dev/full accepts the open and fails every write with "no space left".
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP();
  FileSystem fsys;
  auto [file, err] = fsys.Create("/dev/full");
  ASSERT_FALSE(err) << err.Message();
  auto [n, werr] = file->WriteString("token: x\n");
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(werr.Message(), "write /dev/full: no space left on device");
  // The write error is a PathError that keeps the errno alongside the message.
  const PathError* pe = errors::As<PathError>(werr);
  ASSERT_NE(pe, nullptr);
  EXPECT_EQ(pe->Errno, ENOSPC);
}

TEST_F(FileSystemTest, MkdirAllCreatesMissingParentsWithTheGivenBits) {
  std::string path = dir_ / "home/u/.orv";
  // Each created parent gets the same mode as the last part.
  ASSERT_FALSE(fsys_.MkdirAll(path, 0755));
  EXPECT_EQ(PermBits(dir_ / "home"), 0755u);
  EXPECT_EQ(PermBits(dir_ / "home/u"), 0755u);
  EXPECT_EQ(PermBits(path), 0755u);
}

TEST_F(FileSystemTest, MkdirAllAppliesTheUmask) {
  // Umask 077 clears group and other bits, so 0755 becomes 0700 on every level.
  fs_test::ScopedUmask strict(077);
  ASSERT_FALSE(fsys_.MkdirAll(dir_ / "a/b", 0755));
  EXPECT_EQ(PermBits(dir_ / "a"), 0700u);
  EXPECT_EQ(PermBits(dir_ / "a/b"), 0700u);
}

TEST_F(FileSystemTest, MkdirAllAcceptsExistingDirectoriesAndDoubledSlashes) {
  // An existing directory is accepted, and so are a doubled slash and a trailing slash in the
  // path.
  EXPECT_FALSE(fsys_.MkdirAll(dir_.path(), 0755));
  EXPECT_FALSE(fsys_.MkdirAll(dir_.path() + "//.orv", 0755));
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / ".orv"));
  EXPECT_FALSE(fsys_.MkdirAll(dir_.path() + "//.orv/", 0755));
}

TEST_F(FileSystemTest, MkdirAllOverAFileIsNotADirectory) {
  Spit(dir_ / "file", "x");
  // A file as the target itself is also reported as not a directory.
  EXPECT_EQ(fsys_.MkdirAll(dir_ / "file", 0755).Message(), "mkdir " + (dir_ / "file") + ": not a directory");
  // A file in the middle of the path is reported by its own name.
  EXPECT_EQ(fsys_.MkdirAll(dir_ / "file/.orv", 0755).Message(),
            "mkdir " + (dir_ / "file") + ": not a directory");
}

TEST_F(FileSystemTest, CreateTempMakesNewOwnerOnlyFilesBesideEachOther) {
  // Two temporaries from one pattern get different names, both starting with the directory and the
  // text before '*', both with mode 0600.
  TempFile a = fsys_.CreateTemp(dir_.path(), ".credentials.tmp-*");
  TempFile b = fsys_.CreateTemp(dir_.path(), ".credentials.tmp-*");
  ASSERT_FALSE(a.err) << a.err.Message();
  ASSERT_FALSE(b.err) << b.err.Message();
  EXPECT_NE(a.path, b.path);
  // rfind with start 0 only matches at the beginning, so this checks a prefix.
  EXPECT_EQ(a.path.rfind(dir_ / ".credentials.tmp-", 0), 0u) << a.path;
  EXPECT_EQ(PermBits(a.path), 0600u);
  a.file->WriteString("x");
  EXPECT_FALSE(a.file->Close());
  EXPECT_EQ(Slurp(a.path), "x");
}

TEST_F(FileSystemTest, CreateTempKeepsTheSuffixAfterTheStar) {
  // The random part takes the place of '*': the name starts with "pre-", ends with ".yaml" and is
  // longer than the two joined.
  TempFile t = fsys_.CreateTemp(dir_.path(), "pre-*.yaml");
  ASSERT_FALSE(t.err);
  std::string name = std::filesystem::path(t.path).filename().string();
  EXPECT_EQ(name.rfind("pre-", 0), 0u);
  EXPECT_EQ(name.substr(name.size() - 5), ".yaml");
  EXPECT_GT(name.size(), std::string("pre-.yaml").size());
}

TEST_F(FileSystemTest, CreateTempInAMissingDirectoryFails) {
  TempFile t = fsys_.CreateTemp(dir_ / "missing", "x-*");
  EXPECT_EQ(t.file, nullptr);
  // With no file made, the error names the pattern with its '*' still in it.
  EXPECT_EQ(t.err.Message(), "open " + (dir_ / "missing/x-*") + ": no such file or directory");
}

TEST_F(FileSystemTest, RenameReplacesTheTargetAndRemoveDeletes) {
  Spit(dir_ / "new", "new");
  Spit(dir_ / "old", "old old old");
  ASSERT_FALSE(fsys_.Rename(dir_ / "new", dir_ / "old"));
  EXPECT_EQ(Slurp(dir_ / "old"), "new");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "new"));

  ASSERT_FALSE(fsys_.Remove(dir_ / "old"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "old"));
  // Removing what is already gone fails with the remove operation and the system's text.
  EXPECT_EQ(fsys_.Remove(dir_ / "old").Message(), "remove " + (dir_ / "old") + ": no such file or directory");
}

TEST_F(FileSystemTest, RenameErrorNamesBothPaths) {
  std::filesystem::create_directory(dir_ / "d");
  // The file inside keeps d non-empty, so renaming a file onto it fails; the error names both
  // paths, source then target, joined by a space.
  Spit(dir_ / "d/x", "keeps the directory non-empty");
  Spit(dir_ / "f", "x");
  errors::Error err = fsys_.Rename(dir_ / "f", dir_ / "d");
  EXPECT_EQ(err.Message(), "rename " + (dir_ / "f") + " " + (dir_ / "d") + ": is a directory");
}

}  // namespace
}  // namespace fs
