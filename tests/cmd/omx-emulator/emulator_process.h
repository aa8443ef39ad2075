#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// The built omx-emulator running in the background for a test.
//
//   EmulatorProcess emu({"--listen", "127.0.0.1:0", "--run-delay", "100ms"});
//   ASSERT_TRUE(emu.Started()) << emu.Output();
//   ... run orv with ORV_URL=emu.Url() ...
//   EXPECT_EQ(emu.Stop(SIGTERM), 0);          // exit status after the signal
//
// Its standard output and error go to one pipe; the start-up lines are read up
// to the "listening on" line. The process is stopped when the object goes.
namespace emulator::testing {

class EmulatorProcess {
 public:
  explicit EmulatorProcess(std::vector<std::string> args);
  ~EmulatorProcess();
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  // Whether the start-up line arrived.
  bool Started() const { return !url_.empty(); }
  const std::string& Url() const { return url_; }
  // The client id and the generated master token from the start-up lines
  // (the token is empty when one was given).
  const std::string& ClientId() const { return clientId_; }
  const std::string& GeneratedToken() const { return generatedToken_; }
  // Everything printed so far.
  const std::string& Output() const { return output_; }

  // Sends signal, waits for the process and returns its exit status (-1 when
  // a signal ended it). Later calls return the same status.
  int Stop(int signal);

 private:
  // Reads until the whole "listening on" line has arrived, the process
  // closes its end, or waitMs have passed.
  void ReadUntilStarted(int waitMs);
  void Drain();

  pid_t pid_ = -1;
  int out_ = -1;
  int status_ = -1;
  std::string output_;
  std::string url_;
  std::string clientId_;
  std::string generatedToken_;
};

}  // namespace emulator::testing
