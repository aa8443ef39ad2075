/*
 * Starts the emulator binary as a child with an empty environment and its standard output and
 * error joined on one pipe. It reads that pipe until the start-up line arrives or 20000 ms pass,
 * then picks the URL, client id and token out of the text. Stop signals and reaps the child,
 * caches its exit status and drains what remains. The destructor calls Stop with SIGKILL.
 */
#include "tests/cmd/omx-emulator/emulator_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <regex>

namespace emulator::testing {
namespace {

// Returns the first capture group of the first match of pattern in text, or an empty string when
// nothing matches.
std::string Capture(const std::string& text, const std::string& pattern) {
  std::smatch m;
  if (std::regex_search(text, m, std::regex(pattern))) return m[1];
  return "";
}

}  // namespace

EmulatorProcess::EmulatorProcess(std::vector<std::string> args) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  // The strings stay in store while argv points into them, so the pointers are valid at execve;
  // argv[0] is the binary path and the list ends in a null pointer.
  std::vector<std::string> store = {OMX_EMULATOR_BINARY};
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : store) argv.push_back(a.data());
  argv.push_back(nullptr);
  char* envp[] = {nullptr};

  pid_ = fork();
  if (pid_ == 0) {
    // Descriptors 1 and 2 both become the pipe's write end, so output and errors arrive
    // interleaved on out_.
    dup2(fds[1], 1);
    dup2(fds[1], 2);
    execve(argv[0], argv.data(), envp);
    // Reached only when execve fails, so the child never returns into the test's code.
    _exit(127);
  }
  close(fds[1]);
  out_ = fds[0];
  if (pid_ < 0) return;
  ReadUntilStarted(20000);
  url_ = Capture(output_, "listening on (\\S+)\n");
  clientId_ = Capture(output_, "client id: (\\S+)\n");
  generatedToken_ = Capture(output_, "master token: (\\S+)");
}

EmulatorProcess::~EmulatorProcess() {
  Stop(SIGKILL);
  if (out_ >= 0) close(out_);
}

void EmulatorProcess::ReadUntilStarted(int waitMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  const auto started = [this] {
    const std::size_t at = output_.find("listening on ");
    return at != std::string::npos && output_.find('\n', at) != std::string::npos;
  };
  while (!started()) {
    // The remaining time is recomputed on each pass so the total wait stays within waitMs; a poll
    // timeout or error, end of file or a read error ends the wait early.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) return;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return;
    char buf[4096];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return;
    output_.append(buf, static_cast<std::size_t>(n));
  }
}

void EmulatorProcess::Drain() {
  char buf[4096];
  for (ssize_t n; (n = read(out_, buf, sizeof buf)) > 0;) output_.append(buf, static_cast<std::size_t>(n));
}

int EmulatorProcess::Stop(int signal) {
  // pid_ is -1 after a reap or a failed fork, so repeat calls, including the destructor's, return
  // the cached status.
  if (pid_ <= 0) return status_;
  kill(pid_, signal);
  int raw = 0;
  while (waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // Reads what is left in the pipe once the child is gone, so Output also holds its last lines.
  Drain();
  return status_;
}

}  // namespace emulator::testing
