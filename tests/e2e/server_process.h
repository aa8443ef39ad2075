#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pkg/errors/errors.h"

// Servers that end-to-end tests run beside the program under test: started in a
// process group of their own, so that stopping them takes every process they
// made, and never outliving the test that started them.
namespace e2e {

// Calls ready until it answers true or bound has passed; answers its last result.
// Waiting is a means to reach a state here, never something a test measures.
bool WaitFor(const std::function<bool()>& ready, std::chrono::milliseconds bound);

// A TCP port on 127.0.0.1 that was free a moment ago: bound to port 0, read back and
// released, for servers that cannot be told to pick one themselves.
int FreePort();

// Whether something accepts TCP connections on 127.0.0.1:port now.
bool Accepts(int port);

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::string& path);

class ServerProcess {
 public:
  ServerProcess() = default;
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Starts program with the argument vector args (args[0] included) and exactly the
  // environment env, standard input from /dev/null, standard output and error
  // appended to outputPath. The process is killed should the test process die first.
  errors::Error Start(const std::string& program, const std::vector<std::string>& args,
                      const std::map<std::string, std::string>& env, const std::string& outputPath);

  // Whether the process has started and not yet exited.
  bool Running() const;

  // Asks the whole process group to end (SIGTERM), waits a bounded while, then
  // kills what is left and reaps the process. Safe to call more than once.
  void Stop();

 private:
  pid_t pid_ = -1;
};

}  // namespace e2e
