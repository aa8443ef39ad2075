// orv: the command-line client of the managed analytic-database service.
//
// Start-up builds the whole command tree, parses the arguments down it, attaches
// the service facade and runs the selected command. Every outcome ends here as
// text on the standard streams and an exit status: 0 success, 1 an error (the
// action's or the settings sources'), 2 a flag error or -h (already printed).

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cmd/omx/build_info.h"
#include "pkg/cli/command.h"
#include "pkg/cli/flagset.h"
#include "pkg/commands/root/root.h"
#include "pkg/commands/tree.h"
#include "pkg/commands/version/version.h"
#include "pkg/configurator/config.h"
#include "pkg/context/context.h"
#include "pkg/fs/fs.h"
#include "pkg/omx/client.h"

int main(int argc, char** argv) {
  std::ostream& out = std::cout;
  std::istream& in = std::cin;  // answers to configure and to the runner's retry prompt

  // 1. Where the credentials file lives.
  auto configurator = std::make_shared<configurator::Config>(
      configurator::Config{"orv", "credentials", std::make_shared<fs::FileSystem>()});

  // 2. The root and the one root settings record.
  auto [rootCmd, rootCfg] = root::New("orv", "orv", configurator, out);

  // 3. Release information.
  const version::ReleaseInfo releaseInfo{"v1.1.0", build_info::kCommit, "2020-08-06T21:56:19+0000"};

  // 4. Every command, each registering the global flags bound to rootCfg.
  commands::AttachAll(*rootCmd, rootCfg, releaseInfo, in, out);

  // 5. Parse. A flag error or -h has printed its message and help already.
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (errors::Error err = rootCmd->Parse(args)) {
    if (const auto* exit = errors::As<cli::ExitError>(err)) return exit->Code;
    std::cerr << "error during Parse: " << err.Message() << "\n";
    return 1;
  }

  // 6. The service facade, built from the settings parsing left in rootCfg
  //    (Url, Token, Verbose, ClientId) and stored in rootCfg->Client.
  auto facade = omx::NewClient(omx::NewConfig("orv", releaseInfo.Version, rootCfg->Url), rootCfg->Token,
                               rootCfg->Verbose);
  facade->SetClientID(rootCfg->ClientId);
  rootCfg->Client = facade;

  // 7. Run.
  if (errors::Error err = rootCmd->Run(context::Background())) {
    std::cerr << err.Message() << "\n";
    return 1;
  }
  return 0;
}
