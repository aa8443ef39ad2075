/*
 * Tests ReadFile, which gives the whole content of a file, or an empty string with an error whose
 * message holds the failed operation, the path and the system's text.
 */
#include "pkg/fs/read_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/pkg/fs/temp_dir.h"

namespace fs {
namespace {

TEST(ReadFile, ReturnsTheWholeFileByteForByte) {
  fs_test::TempDir dir;
  // The explicit length 21 keeps the embedded NUL and the 0xFF byte in the string.
  std::string data = std::string("licence\0with\r\nbytes\xFF", 21) + std::string(200000, 'z');
  fs_test::Spit(dir / "lic", data);
  auto [got, err] = ReadFile(dir / "lic");
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(got, data);

  fs_test::Spit(dir / "empty", "");
  auto [empty, eerr] = ReadFile(dir / "empty");
  EXPECT_FALSE(eerr);
  EXPECT_EQ(empty, "");
}

TEST(ReadFile, FailuresReadLikeTheSystemsErrors) {
  fs_test::TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  struct Case {
    std::string path;
    std::string message;
  };
  // A directory opens but fails on read, so its message says read; an empty path already fails at
  // open.
  const std::vector<Case> cases = {
      {dir / "missing.json", "open " + (dir / "missing.json") + ": no such file or directory"},
      {dir / "sub", "read " + (dir / "sub") + ": is a directory"},
      {"", "open : no such file or directory"},
  };
  for (const Case& c : cases) {
    auto [data, err] = ReadFile(c.path);
    EXPECT_EQ(err.Message(), c.message);
    EXPECT_EQ(data, "");
  }
}

}  // namespace
}  // namespace fs
