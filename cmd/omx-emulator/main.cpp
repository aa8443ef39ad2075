// omx-emulator: a local stand-in for the managed service, for trying orv and
// for testing scripts and orv itself without an account.
//
// Start-up reads the flags, loads the state file, settles the master
// credentials, binds the address and prints where it serves; then it waits
// for SIGINT or SIGTERM and stops cleanly.

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cmd/omx-emulator/options.h"
#include "cmd/omx-emulator/persistence.h"
#include "cmd/omx-emulator/secrets.h"
#include "cmd/omx-emulator/server.h"
#include "cmd/omx-emulator/service.h"

namespace {

int Fail(const std::string& message) {
  std::cerr << "omx-emulator: " << message << std::endl;
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  emulator::ParsedOptions parsed = emulator::ParseOptions(args, std::cout, std::cerr);
  if (parsed.Help) return 0;
  if (parsed.Err) return 2;
  const emulator::Options& o = parsed.Values;

  // Only the main thread takes the stop signals: block them before any other
  // thread exists (threads inherit the mask) and wait for them below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  emulator::State initial;
  emulator::Saver saver;
  if (!o.StateFile.empty()) {
    auto [loaded, err] = emulator::LoadState(o.StateFile);
    if (err) return Fail(err.Message());
    initial = std::move(loaded);
    const std::string path = o.StateFile;
    saver = [path](const emulator::State& state) {
      errors::Error err = emulator::SaveState(path, state);
      if (err) std::cerr << "omx-emulator: " << err.Message() << std::endl;
      return err;
    };
    // Saving once now finds an unwritable place before any client relies on it.
    if (errors::Error saveErr = emulator::SaveState(path, initial)) return Fail(saveErr.Message());
  }

  const bool generatedToken = !o.MasterToken;
  const std::string masterToken = o.MasterToken.value_or(emulator::NewToken("omx_master_"));
  const std::string clientId = o.ClientId.value_or(std::to_string(emulator::RandomNumber(100000, 999999999)));

  emulator::Settings settings;
  settings.RunDelay = std::chrono::duration_cast<emulator::Millis>(o.RunDelay);
  settings.ProvisionDelay = std::chrono::duration_cast<emulator::Millis>(o.ProvisionDelay);
  settings.ClientNumber = emulator::ClientNumber(clientId);
  emulator::Service service(emulator::NewMasterCredentials(masterToken, clientId), settings,
                            std::move(initial), emulator::SystemClock(), saver);

  auto [address, addrErr] = emulator::ParseListen(o.Listen);
  if (addrErr) return Fail(addrErr.Message());
  auto [server, bindErr] = emulator::HttpServer::Bind(service, address, o.CertFile, o.KeyFile);
  if (bindErr) return Fail(bindErr.Message());
  if (errors::Error err = server->Start([] { kill(getpid(), SIGTERM); })) return Fail(err.Message());

  // The URL line comes last, so a script that has read it has read the
  // credentials too; each line is flushed at once for scripts that wait on it.
  std::cout << "omx-emulator: client id: " << clientId << std::endl;
  if (generatedToken) {
    std::cout << "omx-emulator: master token: " << masterToken << " (generated; set one with --master-token)"
              << std::endl;
  }
  std::cout << "omx-emulator: listening on " << server->Url() << std::endl;

  int signal = 0;
  sigwait(&stopSignals, &signal);
  server->Stop();
  std::cout << "omx-emulator: stopped" << std::endl;
  return 0;
}
