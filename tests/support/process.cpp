/*
 * Runs a program as a child process for tests and provides TempDir, a scratch directory.
 * RunProcess can feed stdin, and it collects stdout, stderr and how the child ended. It builds
 * argv and envp before fork and opens four close-on-exec pipes: stdin, stdout, stderr, and a
 * report pipe through which the child sends errno if setup or exec fails. The parent then polls
 * until both output pipes close and all input is written. The report pipe lets an exec failure be
 * told apart from a program that exits 127 on its own. TempDir removes its directory on
 * destruction.
 */
#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {
namespace {

// An end of -1 means closed; closeFd and the poll loop rely on that.
struct Pipe {
  int read = -1;
  int write = -1;
};

bool makePipe(Pipe& p) {
  int fds[2];
  // Close-on-exec keeps every pipe end out of the exec'd program. Stray write ends there would
  // block EOF, and a successful exec closes report.write so the parent reads nothing.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  p = {fds[0], fds[1]};
  return true;
}

// Resetting to -1 makes a second call harmless and lets loop conditions test fd >= 0.
void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Everything the child needs, prepared before fork: after fork only
// async-signal-safe calls are allowed.
struct ExecPlan {
  std::vector<std::string> argStore, envStore;
  std::vector<char*> argv, envp;

  // The stores own the strings and argv/envp point into them, so the stores must not change after
  // this. Both arrays end in nullptr. The child's environment is exactly Env, with nothing
  // inherited.
  explicit ExecPlan(const ProcessOptions& o) : argStore(o.Args) {
    for (const auto& [name, value] : o.Env) envStore.push_back(name + "=" + value);
    for (auto& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
  }
};

// Sends errno to the parent and leaves with _exit, so no atexit handlers or copied stdio buffers
// of the test process run in the child.
[[noreturn]] void childFail(int reportFd, int err) {
  (void)!write(reportFd, &err, sizeof err);
  _exit(127);
}

}  // namespace

ProcessResult RunProcess(const ProcessOptions& options) {
  // A program that exits without reading its input must not kill the test with SIGPIPE.
  static const bool ignored = [] { return signal(SIGPIPE, SIG_IGN) != SIG_ERR; }();
  (void)ignored;

  ProcessResult result;
  ExecPlan plan(options);
  Pipe in, out, err, report;
  // Closes all eight ends; ends already at -1 are skipped by closeFd.
  const auto closeAll = [&] {
    for (int* fd :
         {&in.read, &in.write, &out.read, &out.write, &err.read, &err.write, &report.read, &report.write}) {
      closeFd(*fd);
    }
  };
  if (!makePipe(in) || !makePipe(out) || !makePipe(err) || !makePipe(report)) {
    result.Failure = std::string("pipe2: ") + std::strerror(errno);
    closeAll();
    return result;
  }

  const pid_t pid = fork();
  if (pid < 0) {
    result.Failure = std::string("fork: ") + std::strerror(errno);
    closeAll();
    return result;
  }
  if (pid == 0) {
    // dup2 clears close-on-exec on the target descriptors only.
    if (options.Stdin) {
      if (dup2(in.read, 0) < 0) childFail(report.write, errno);
    } else {
      // With no Stdin given, the program runs with descriptor 0 closed rather than sharing the
      // test's input.
      close(0);
    }
    if (dup2(out.write, 1) < 0 || dup2(err.write, 2) < 0) childFail(report.write, errno);
    if (!options.Dir.empty() && chdir(options.Dir.c_str()) != 0) childFail(report.write, errno);
    // The signal mask and ignored signals survive execve, so the child clears the mask and
    // restores default SIGPIPE before exec.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    execve(options.Program.c_str(), plan.argv.data(), plan.envp.data());
    childFail(report.write, errno);
  }

  // The parent must drop its copies of the child's ends, or the output pipes never reach EOF and
  // the report pipe never reads 0 after a successful exec.
  closeFd(in.read);
  closeFd(out.write);
  closeFd(err.write);
  closeFd(report.write);

  const std::string input = options.Stdin.value_or("");
  std::size_t written = 0;
  // Empty input closes the pipe at once so the child sees EOF. Otherwise writes are non-blocking,
  // so a full pipe cannot stall the loop while the child waits for its output to be drained.
  if (!options.Stdin || input.empty()) {
    closeFd(in.write);
  } else {
    fcntl(in.write, F_SETFL, fcntl(in.write, F_GETFL) | O_NONBLOCK);
  }

  char buf[65536];
  while (out.read >= 0 || err.read >= 0 || in.write >= 0) {
    std::vector<pollfd> fds;
    if (in.write >= 0) fds.push_back({in.write, POLLOUT, 0});
    if (out.read >= 0) fds.push_back({out.read, POLLIN, 0});
    if (err.read >= 0) fds.push_back({err.read, POLLIN, 0});
    // No timeout: a child that never closes its output keeps the test waiting here.
    if (poll(fds.data(), fds.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (const pollfd& p : fds) {
      if (p.revents == 0) continue;
      if (p.fd == in.write) {
        const ssize_t n = write(in.write, input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<std::size_t>(n);
        // The pipe is closed once all input is sent, which gives the child EOF, or on a hard error
        // such as the child exiting without reading.
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) closeFd(in.write);
        continue;
      }
      // Any other descriptor with events is stdout or stderr; read returns 0 on hang-up, which
      // closes it.
      int& fd = p.fd == out.read ? out.read : err.read;
      std::string& sink = p.fd == out.read ? result.Stdout : result.Stderr;
      const ssize_t n = read(fd, buf, sizeof buf);
      if (n > 0) {
        sink.append(buf, static_cast<std::size_t>(n));
      } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        closeFd(fd);
      }
    }
  }
  // Needed when the loop was left through a poll error with input still open.
  closeFd(in.write);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  int childErr = 0;
  // After waitpid every copy of report.write is closed, so this read gives either the errno from
  // childFail or 0 bytes after a successful exec.
  if (read(report.read, &childErr, sizeof childErr) == static_cast<ssize_t>(sizeof childErr)) {
    result.Failure = "exec " + options.Program + ": " + std::strerror(childErr);
  }
  closeFd(report.read);

  // On an exec failure the child's exit status 127 is not reported.
  if (!result.Failure.empty()) return result;
  if (WIFEXITED(status)) {
    result.ExitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.Signal = WTERMSIG(status);
  }
  return result;
}

TempDir::TempDir() {
  // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer of tmpl.
  std::string tmpl = (std::filesystem::temp_directory_path() / "orv-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The directory itself is made accessible first so the walk below can enter it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                               ec);
  // Tests may leave unreadable folders behind; make them removable first.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  // Every error goes into ec, so the destructor never throws, and anything it cannot remove stays
  // behind without notice.
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::WriteFile(const std::string& relative, const std::string& content) const {
  const std::filesystem::path full = std::filesystem::path(path_) / relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream file(full, std::ios::binary | std::ios::trunc);
  file << content;
  // Closing before the check makes a failed flush show up in the stream state.
  file.close();
  if (!file) throw std::runtime_error("cannot write " + full.string());
  return full.string();
}

}  // namespace testsupport
