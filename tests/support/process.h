#pragma once

// Runs a program as a user would and captures what it says.
//
//   testsupport::TempDir home;                    // a fresh, empty folder, removed at scope end
//   testsupport::ProcessOptions o;
//   o.Program = ORV_BINARY;                       // path that is executed
//   o.Args = {"orv", "cluster", "-h"};            // full argument vector, argv[0] included
//   o.Env = {{"HOME", home.Path()}};              // the complete environment; nothing is inherited
//   o.Stdin = "y\n";                              // text on standard input, then end of file
//   testsupport::ProcessResult r = testsupport::RunProcess(o);
//   EXPECT_EQ(r.ExitStatus, 2);
//   EXPECT_EQ(r.Stdout, "...");
//   EXPECT_EQ(r.Stderr, "");
//
// Standard input, output and error are pipes served together with poll(), so
// any amount of output (or input the program never reads) cannot deadlock.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessOptions {
  // The file executed (no PATH search).
  std::string Program;
  // The argument vector handed to the program; Args[0] is its argument zero
  // and need not equal Program ("orv", "./orv", "/usr/local/bin/orv"). An
  // empty vector gives the program no arguments at all, not even argument zero.
  std::vector<std::string> Args;
  // The whole environment of the program, NAME -> value. Nothing of the test
  // process's environment is passed on.
  std::map<std::string, std::string> Env;
  // Text written to standard input, which is then closed (an empty text is
  // an immediate end of file). nullopt: the program starts with descriptor 0
  // closed.
  std::optional<std::string> Stdin = std::string();
  // Working folder of the program; empty: the test's own.
  std::string Dir;
};

struct ProcessResult {
  std::string Stdout;
  std::string Stderr;
  // The exit status, or -1 when the program was killed by a signal or never
  // started (see Signal and Failure).
  int ExitStatus = -1;
  int Signal = 0;
  // Why the program could not be started ("exec /path: No such file or
  // directory"); empty when it ran.
  std::string Failure;
};

ProcessResult RunProcess(const ProcessOptions& options);

// A new empty folder under the system's temporary folder, removed with all its
// contents when the object goes away. Use it as HOME so tests never touch the
// real one.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return path_; }
  // Writes content to the file at Path()/relative, creating missing folders;
  // returns the file's full path.
  std::string WriteFile(const std::string& relative, const std::string& content) const;

 private:
  std::string path_;
};

}  // namespace testsupport
