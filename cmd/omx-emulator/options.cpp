/*
 * Turns the command line into Options and checks it, and parses the listen address and client id
 * that start-up needs. ParseOptions binds each flag to a field, reading the token and client id
 * through locals so that an explicit empty value can be told apart from an absent one. It lets the
 * flag set parse, then runs its own checks in order and stops at the first refusal. Help text goes
 * to out and refusals go to errOut. ParseListen is called here as well, so a bad --listen is
 * refused before start-up binds anything.
 */
#include "cmd/omx-emulator/options.h"

#include <charconv>
#include <sstream>

#include "pkg/cli/flagset.h"

namespace emulator {

// The same text serves --help on standard output and every refusal on standard error.
std::string UsageText() {
  return "Usage: omx-emulator [flags]\n"
         "\n"
         "A local stand-in for the managed service's REST API, for trying orv and testing\n"
         "scripts without an account. It keeps environments, licences and clusters, moves\n"
         "clusters through their states over time and answers gated operations with canned\n"
         "output; it never runs anything.\n"
         "\n"
         "Flags:\n"
         "  --listen HOST:PORT         address to serve on; port 0 picks a free port\n"
         "                             (default 127.0.0.1:8080)\n"
         "  --cert FILE, --key FILE    serve HTTPS with this PEM certificate and key\n"
         "  --state FILE               load the state from FILE at start and save it there\n"
         "                             after every change\n"
         "  --master-token TOKEN       the master token (default: generated and printed)\n"
         "  --client-id ID             the client id that goes with the master token\n"
         "                             (default: generated and printed)\n"
         "  --run-delay DURATION       how long a started operation runs before its output\n"
         "                             arrives (default 2s)\n"
         "  --provision-delay DURATION how long creating, resizing or deleting a cluster\n"
         "                             takes (default 5s)\n"
         "  --help                     show this text\n"
         "\n"
         "Durations are written like 500ms, 2s or 1m30s.\n"
         "Point orv at the printed URL with -url URL or ORV_URL=URL.\n";
}

ParsedOptions ParseOptions(const std::vector<std::string>& args, std::ostream& out, std::ostream& errOut) {
  ParsedOptions parsed;
  Options& o = parsed.Values;
  std::string masterToken;
  std::string clientId;

  // The flag set writes its message and the usage to one stream; help goes
  // to standard output, refusals to standard error, so collect and route.
  std::ostringstream flagOutput;
  // ContinueOnError makes Parse hand back an error to be routed below.
  cli::FlagSet flags("omx-emulator", cli::ErrorHandling::ContinueOnError, &flagOutput);
  // The flag set's own usage output is replaced with UsageText, so a flag error arrives in
  // flagOutput as its message followed by the full usage.
  flags.Usage = [&flagOutput] { flagOutput << UsageText(); };
  // Each default is the field's current value, so an absent flag leaves the default from Options
  // in place.
  flags.StringVar(&o.Listen, "listen", o.Listen, "address to serve on");
  flags.StringVar(&o.CertFile, "cert", "", "PEM certificate");
  flags.StringVar(&o.KeyFile, "key", "", "PEM private key");
  flags.StringVar(&o.StateFile, "state", "", "state file");
  flags.StringVar(&masterToken, "master-token", "", "master token");
  flags.StringVar(&clientId, "client-id", "", "client id");
  flags.DurationVar(&o.RunDelay, "run-delay", o.RunDelay, "run delay");
  flags.DurationVar(&o.ProvisionDelay, "provision-delay", o.ProvisionDelay, "provisioning delay");

  // Writes the message and the usage to errOut, and returns a copy of parsed with Err set.
  auto refuse = [&](const std::string& message) {
    errOut << "omx-emulator: " << message << "\n\n" << UsageText();
    parsed.Err = errors::New(message);
    return parsed;
  };

  if (errors::Error err = flags.Parse(args)) {
    // Help is not an error to the caller: the usage goes to out and Err stays empty.
    if (errors::Is(err, cli::ErrHelp())) {
      out << UsageText();
      parsed.Help = true;
      return parsed;
    }
    errOut << flagOutput.str();
    parsed.Err = err;
    return parsed;
  }
  if (!flags.Args().empty()) return refuse("unexpected argument " + flags.Args().front());
  // Given separates "--master-token ''", which is refused, from the flag being absent, which
  // leaves the optional empty so a token is generated.
  if (flags.Given("master-token")) {
    if (masterToken.empty()) return refuse("--master-token must not be empty");
    o.MasterToken = masterToken;
  }
  if (flags.Given("client-id")) {
    if (clientId.empty()) return refuse("--client-id must not be empty");
    o.ClientId = clientId;
  }
  // A certificate and a key must come together; giving only one of them is refused.
  if (o.CertFile.empty() != o.KeyFile.empty()) return refuse("--cert and --key go together");
  // A zero delay is allowed and makes operations settle at once.
  if (o.RunDelay.count() < 0 || o.ProvisionDelay.count() < 0) return refuse("delays must not be negative");
  if (auto [addr, err] = ParseListen(o.Listen); err) return refuse(err.Message());
  return parsed;
}

std::pair<ListenAddress, errors::Error> ParseListen(std::string_view text) {
  const auto bad = [&](const std::string& why) {
    return std::pair<ListenAddress, errors::Error>{{},
                                                   errors::New("--listen " + std::string(text) + ": " + why)};
  };
  // rfind splits at the last colon, so "[::1]:0" gives host "[::1]" and port "0".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos) return bad("want HOST:PORT");
  std::string_view host = text.substr(0, colon);
  const std::string_view port = text.substr(colon + 1);
  // The brackets are stripped, so "[::1]" becomes "::1". An unbracketed host that still contains a
  // colon, such as "::1:8080", is refused.
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  } else if (host.find(':') != std::string_view::npos) {
    return bad("put an IPv6 address in brackets");
  }
  // For example, ":8080" and "[]:8080" both end up here.
  if (host.empty()) return bad("the host is missing");
  int value = -1;
  auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The whole port must be digits within range. "80x" fails the end check, "-1" fails the range
  // check, and an empty port never reaches from_chars' result.
  if (port.empty() || ec != std::errc() || end != port.data() + port.size() || value < 0 || value > 65535) {
    return bad("the port must be a number from 0 to 65535");
  }
  return {{std::string(host), value}, {}};
}

// Example: "12345" gives 12345. Both "abc" and "99999999999", which does not fit 32 bits, give 0,
// as does an empty id.
std::int32_t ClientNumber(std::string_view clientId) {
  std::int32_t n = 0;
  auto [end, ec] = std::from_chars(clientId.data(), clientId.data() + clientId.size(), n);
  if (clientId.empty() || ec != std::errc() || end != clientId.data() + clientId.size()) return 0;
  return n;
}

}  // namespace emulator
