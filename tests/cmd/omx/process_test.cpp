/*
 * Tests the process runner used by the end-to-end tests. It must capture both output streams, the
 * exit status or killing signal, and feed or close standard input. It must replace the environment
 * entirely, honour argument zero and the working folder, and report start failures. A separate
 * test checks that TempDir writes nested files and is removed together with its contents.
 */
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Args is the whole argument vector including argument zero, which is why it starts with "sh"
// while Program names the file to execute.
testsupport::ProcessOptions shell(const std::string& script) {
  testsupport::ProcessOptions o;
  o.Program = "/bin/sh";
  o.Args = {"sh", "-c", script};
  return o;
}

TEST(RunProcess, CapturesBothStreamsAndTheExitStatus) {
  auto r = testsupport::RunProcess(shell("printf out; printf err >&2; exit 3"));
  EXPECT_EQ(r.Failure, "");
  EXPECT_EQ(r.Stdout, "out");
  EXPECT_EQ(r.Stderr, "err");
  EXPECT_EQ(r.ExitStatus, 3);
}

TEST(RunProcess, LargeOutputOnBothStreamsAndUnreadInputDoNotBlock) {
  testsupport::ProcessOptions o = shell("head -c 1000000 /dev/zero; head -c 1000000 /dev/zero >&2");
  // The input is larger than a pipe buffer and is never read. The test only finishes if writing it
  // and draining both outputs do not wait on each other.
  o.Stdin = std::string(1 << 20, 'x');  // never read by the program
  auto r = testsupport::RunProcess(o);
  EXPECT_EQ(r.Stdout.size(), 1000000u);
  EXPECT_EQ(r.Stderr.size(), 1000000u);
  EXPECT_EQ(r.ExitStatus, 0);
}

TEST(RunProcess, StandardInputTextThenEndOfFileOrClosed) {
  testsupport::ProcessOptions o = shell("cat; echo rc=$?");
  o.Stdin = std::string(300000, 'a') + "\n";
  auto r = testsupport::RunProcess(o);
  EXPECT_EQ(r.Stdout, std::string(300000, 'a') + "\nrc=0\n");

  // With no input the descriptor is closed rather than empty, so cat fails and the shell reports
  // status 1.
  o.Stdin = std::nullopt;
  r = testsupport::RunProcess(o);
  EXPECT_NE(r.Stderr, "") << "cat reports the closed descriptor";
  EXPECT_EQ(r.Stdout, "rc=1\n");
}

TEST(RunProcess, OnlyTheGivenEnvironmentAndArgumentZero) {
  testsupport::ProcessOptions env;
  env.Program = "/usr/bin/env";
  env.Args = {"env"};
  env.Env = {{"A", "1"}, {"B", "two words"}};
  // Only A and B appear, so nothing of the parent's environment is passed on.
  EXPECT_EQ(testsupport::RunProcess(env).Stdout, "A=1\nB=two words\n");

  // With sh -c, the first argument after the script becomes $0.
  testsupport::ProcessOptions o = shell("printf '%s' \"$0\"");
  o.Args.push_back("zero");
  EXPECT_EQ(testsupport::RunProcess(o).Stdout, "zero");
}

TEST(RunProcess, WorkingFolderSignalsAndStartFailures) {
  testsupport::TempDir dir;
  testsupport::ProcessOptions o = shell("pwd");
  o.Dir = dir.Path();
  // Compared with the canonical path, so the check holds even when the temporary folder is reached
  // through a symbolic link.
  EXPECT_EQ(testsupport::RunProcess(o).Stdout, std::filesystem::canonical(dir.Path()).string() + "\n");

  // A process ended by a signal reports ExitStatus -1 and the signal number separately.
  auto killed = testsupport::RunProcess(shell("kill -9 $$"));
  EXPECT_EQ(killed.ExitStatus, -1);
  EXPECT_EQ(killed.Signal, 9);

  testsupport::ProcessOptions missing;
  missing.Program = dir.Path() + "/none";
  missing.Args = {"none"};
  auto r = testsupport::RunProcess(missing);
  // A failed exec shows up in Failure with the errno text rather than as program output.
  EXPECT_EQ(r.Failure, "exec " + dir.Path() + "/none: No such file or directory");
  EXPECT_EQ(r.ExitStatus, -1);
}

TEST(TempDir, WritesFilesAndIsRemovedWithEverythingInIt) {
  std::string path;
  {
    testsupport::TempDir dir;
    path = dir.Path();
    const std::string file = dir.WriteFile(".orv/credentials", "token: t\n");
    EXPECT_EQ(file, path + "/.orv/credentials");
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    // With no permissions on the subfolder, the destructor must still manage to delete it and the
    // file inside.
    std::filesystem::permissions(path + "/.orv", std::filesystem::perms::none);
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
