/*
 * Runs the emulator binary on a system-chosen loopback port and learns its address by polling the
 * output file for the listening line. Start gives up after ten seconds or when the process exits.
 * In either case it stops the process and returns an error that includes the output so far.
 */
#include "tests/e2e/emulator_server.h"

namespace e2e {

errors::Error EmulatorServer::Start(const std::string& dir, const std::vector<std::string>& flags) {
  outputPath_ = dir + "/omx-emulator.out";
  // Port 0 lets the system pick a free port, which is why it must be read back from the output.
  std::vector<std::string> args = {"omx-emulator", "--listen", "127.0.0.1:0"};
  args.insert(args.end(), flags.begin(), flags.end());
  if (errors::Error err = process_.Start(OMX_EMULATOR_BINARY, args, {}, outputPath_)) return err;

  // The URL line comes last and is flushed at once.
  const std::string marker = "omx-emulator: listening on ";
  std::string line;
  WaitFor(
      [&] {
        const std::string out = Output();
        const std::size_t at = out.find(marker);
        // The newline is only searched for once the marker is found. A marker whose line is not
        // yet complete counts as not found, so a half-written address is never taken.
        const std::size_t end = at == std::string::npos ? at : out.find('\n', at);
        if (end != std::string::npos) line = out.substr(at + marker.size(), end - at - marker.size());
        return !line.empty() || !process_.Running();
      },
      std::chrono::seconds(10));
  const std::size_t colon = line.rfind(':');
  if (line.empty() || colon == std::string::npos) {
    process_.Stop();
    return errors::New("omx-emulator did not report where it listens:\n" + Output());
  }
  url_ = line;
  port_ = std::stoi(line.substr(colon + 1));
  return {};
}

}  // namespace e2e
