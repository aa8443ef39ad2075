// configure in-process, with a file system that fails at a chosen step: the
// stored credentials survive every failure whole, and no temporary file stays.

#include "pkg/commands/configure/configure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "pkg/fs/path_error.h"
#include "tests/support/process.h"

namespace {

// Each write step that can be made to fail. kNone fails nothing and lets the test check that the
// seam itself writes normally.
enum class Step { kNone, kCreateTemp, kWrite, kSync, kClose, kRename };

// A real file whose one chosen operation fails.
class FailingFile : public fs::F {
 public:
  // The wrapper takes ownership of the real file. path_ is used only to name the failures it makes
  // up.
  FailingFile(std::unique_ptr<fs::F> real, std::string path, Step failAt)
      : real_(std::move(real)), path_(std::move(path)), failAt_(failAt) {}
  // The real file is always closed first, so its descriptor is released even when EIO is reported
  // instead of the real result.
  errors::Error Close() override {
    errors::Error err = real_->Close();
    if (failAt_ == Step::kClose) return fs::NewPathError("close", path_, EIO);
    return err;
  }
  // A failing sync never reaches the real file.
  errors::Error Sync() override {
    if (failAt_ == Step::kSync) return fs::NewPathError("sync", path_, EIO);
    return real_->Sync();
  }
  // Half the text, rounded down, is written for real, and the real count comes back with ENOSPC.
  // With "token: replacement-token\n" (25 bytes), 12 bytes land and the temporary file is left
  // holding a partial line.
  std::pair<std::size_t, errors::Error> WriteString(std::string_view text) override {
    if (failAt_ != Step::kWrite) return real_->WriteString(text);
    // A disk that fills up half way: part of the text lands.
    auto [n, err] = real_->WriteString(text.substr(0, text.size() / 2));
    return {n, fs::NewPathError("write", path_, ENOSPC)};
  }

 private:
  std::unique_ptr<fs::F> real_;
  std::string path_;
  Step failAt_;
};

// Only creating the temporary file and renaming it are overridden. Every other operation falls
// through to FileSystem, and the file steps fail through the FailingFile wrapped around each
// temporary file.
class FailingFs : public fs::FileSystem {
 public:
  explicit FailingFs(Step failAt) : failAt_(failAt) {}
  fs::TempFile CreateTemp(const std::string& dir, const std::string& pattern) override {
    // A failing create returns no file and an empty path, so there is nothing to wrap or remove.
    if (failAt_ == Step::kCreateTemp)
      return {nullptr, "", fs::NewPathError("open", dir + "/" + pattern, EACCES)};
    // The real temporary file is wrapped only when creating it worked. A failed create is passed
    // back unchanged.
    fs::TempFile t = FileSystem::CreateTemp(dir, pattern);
    if (t.file) t.file = std::make_unique<FailingFile>(std::move(t.file), t.path, failAt_);
    return t;
  }
  errors::Error Rename(const std::string& from, const std::string& to) override {
    // EXDEV fails the move of the temporary file over the target. The written temporary file is
    // still there when this returns.
    if (failAt_ == Step::kRename) return fs::NewPathError("rename", from + " " + to, EXDEV);
    return FileSystem::Rename(from, to);
  }

 private:
  Step failAt_;
};

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// HOME pointed at a temporary folder for the test's lifetime.
class ScopedHome {
 public:
  // HOME is restored on destruction if it was set before and removed if it was not, so later tests
  // in the same process see the original environment.
  explicit ScopedHome(const std::string& path) {
    if (const char* old = std::getenv("HOME")) old_ = old;
    ::setenv("HOME", path.c_str(), 1);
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

struct Outcome {
  std::string out;
  errors::Error err;
  std::string help;
};

// The configure command is attached as the root's only subcommand, and one stream collects both
// prompts and reports. A parse error returns at once with empty output and help. After a run, help
// is rendered from UsageFunc plus a line feed, matching the tail the command prints after a write
// error.
Outcome runConfigure(std::shared_ptr<fs::Fs> fsys, const std::string& input) {
  std::ostringstream out;
  std::istringstream in(input);
  auto location = std::make_shared<configurator::Config>(configurator::Config{"orv", "credentials", fsys});
  auto [root, cfg] = root::New("orv", "orv", location, out);
  auto cmd = configure::New(cfg, in, out);
  root->Subcommands = {cmd};
  Outcome o;
  if (errors::Error err = root->Parse({"configure"})) {
    o.err = err;
    return o;
  }
  o.err = root->Run(context::Background());
  o.out = out.str();
  o.help = cfg->UsageFunc(*cmd) + "\n";
  return o;
}

TEST(ConfigureWrite, AFailedWriteKeepsTheOldFileWhole) {
  testsupport::TempDir home;
  ScopedHome scoped(home.Path());
  const std::string dir = home.Path() + "/.orv";
  const std::string file = dir + "/credentials";
  const std::string before = "token: precious-token\nclient-id: precious-client\n";
  const std::string prompts = "Token type [M = Master][E = Environment]: Token: ";

  struct Case {
    Step failAt;
    std::string reason;  // the failure as the user reads it
  };
  const std::vector<Case> cases = {
      {Step::kCreateTemp, "open " + file + ": permission denied"},
      {Step::kWrite, "write " + file + ": no space left on device"},
      {Step::kSync, "sync " + file + ": input/output error"},
      {Step::kClose, "close " + file + ": input/output error"},
      {Step::kRename, "rename " + file + ": invalid cross-device link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    // The file is restored before each case, so every case starts from the same known content
    // whatever the one before it did.
    home.WriteFile(".orv/credentials", before);
    Outcome o = runConfigure(std::make_shared<FailingFs>(c.failAt), "E\nreplacement-token\n");
    // A write failure reaches the caller as an error matching ErrHelp, while the report itself
    // goes to the output stream.
    EXPECT_TRUE(errors::Is(o.err, cli::ErrHelp()));
    EXPECT_EQ(o.out, prompts + "Error writing configuration to file: \n" + c.reason + "\n" + o.help);
    EXPECT_EQ(readFile(file), before);
    // Listing the directory shows that the temporary file was removed on every failed path, even
    // after a rename that failed once the writing was done.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"credentials"}) << "the temporary file is removed";
  }

  // The same seam without a failure replaces the file.
  Outcome o = runConfigure(std::make_shared<FailingFs>(Step::kNone), "E\nreplacement-token\n");
  EXPECT_FALSE(o.err) << o.err.Message();
  EXPECT_EQ(o.out, prompts);
  EXPECT_EQ(readFile(file), "token: replacement-token\n");
}

// readString returns the text before the delimiter and keeps carriage returns. Line feeds are
// dropped even when they are not the delimiter, so "x\ny;" gives "xy". Text left over with no
// delimiter after it is discarded and reported as EOF, together with an empty line.
TEST(ConfigureReadString, TakesOneLineWithoutItsLineFeed) {
  struct Case {
    std::string input;
    char delim;
    std::vector<std::string> answers;  // in order, until the reading fails
  };
  const std::vector<Case> cases = {
      {"a\n\n b \r\n", '\n', {"a", "", " b \r"}},
      {"tail without line feed", '\n', {}},
      {"one\ntwo", '\n', {"one"}},
      // With another delimiter, line feeds inside the text are dropped too.
      {"x\ny;z;", ';', {"xy", "z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::ostringstream out;
    std::istringstream in(c.input);
    // The first member is left null; only the stream passed to readString is read.
    configure::Config cfg{nullptr, out, in};
    std::vector<std::string> answers;
    for (;;) {
      auto [line, err] = cfg.readString(in, c.delim);
      if (err) {
        EXPECT_EQ(err.Message(), "EOF");
        EXPECT_EQ(line, "");
        break;
      }
      answers.push_back(line);
    }
    EXPECT_EQ(answers, c.answers);
  }
}

}  // namespace
