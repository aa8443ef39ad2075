#include "tests/e2e/server_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {
namespace {

sockaddr_in Loopback(int port) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return addr;
}

// Whether the process has exited, without reaping it: while the zombie stays, its
// process group id cannot be handed to anyone else.
bool Exited(pid_t pid) {
  siginfo_t info{};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return true;
  return info.si_pid == pid;
}

}  // namespace

bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds bound) {
  const auto end = std::chrono::steady_clock::now() + bound;
  while (!ready()) {
    if (std::chrono::steady_clock::now() >= end) return ready();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in addr = Loopback(0);
  socklen_t len = sizeof addr;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  close(fd);
  return port;
}

bool Accepts(int port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in addr = Loopback(port);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

errors::Error ServerProcess::Start(const std::string& program, const std::vector<std::string>& args,
                                   const std::map<std::string, std::string>& env,
                                   const std::string& outputPath) {
  if (pid_ > 0) return errors::New(program + ": already started");
  if (access(program.c_str(), X_OK) != 0) {
    return errors::New("cannot run " + program + ": " + std::strerror(errno) +
                       " (scripts/setup installs nginx and tinyproxy)");
  }

  // Everything the child needs is made before fork: after it, only async-signal-safe calls.
  std::vector<std::string> envText;
  for (const auto& [name, value] : env) envText.push_back(name + "=" + value);
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (auto& e : envText) envp.push_back(e.data());
  envp.push_back(nullptr);
  int execFailed[2];  // carries errno when exec fails; closed by a successful exec
  if (pipe2(execFailed, O_CLOEXEC) != 0) return errors::New(std::string("pipe: ") + std::strerror(errno));
  const pid_t parent = getpid();

  const pid_t pid = fork();
  if (pid < 0) {
    close(execFailed[0]);
    close(execFailed[1]);
    return errors::New(std::string("fork: ") + std::strerror(errno));
  }
  if (pid == 0) {
    // Its own process group, so Stop reaches everything it starts; and killed if the
    // test process dies first, so that no server outlives a crashed test.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    int in = open("/dev/null", O_RDONLY);
    int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) {
      int e = errno;
      (void)!write(execFailed[1], &e, sizeof e);
      _exit(127);
    }
    // Unblocked and not ignored, even if this process ignores them (say SIGPIPE for a
    // test server), so that the server stops and fails as it would for a user.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) sigaction(sig, &dfl, nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    int e = errno;
    (void)!write(execFailed[1], &e, sizeof e);
    _exit(127);
  }

  pid_ = pid;
  close(execFailed[1]);
  int childErrno = 0;
  ssize_t n;
  while ((n = read(execFailed[0], &childErrno, sizeof childErrno)) < 0 && errno == EINTR) {
  }
  close(execFailed[0]);
  if (n > 0) {
    Stop();
    return errors::New("start " + program + ": " + std::strerror(childErrno));
  }
  return {};
}

bool ServerProcess::Running() const { return pid_ > 0 && !Exited(pid_); }

void ServerProcess::Stop() {
  if (pid_ <= 0) return;
  kill(-pid_, SIGTERM);
  WaitFor([this] { return Exited(pid_); }, std::chrono::seconds(5));
  // Whatever is left of the group (the leader included, if it ignored SIGTERM).
  kill(-pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
}

}  // namespace e2e
