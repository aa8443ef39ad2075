#pragma once

#include <chrono>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "omx-client/models.h"
#include "pkg/cli/command.h"
#include "pkg/commands/root/root.h"
#include "pkg/context/context.h"
#include "pkg/errors/errors.h"
#include "pkg/validate/validate.h"

namespace cluster {

// The parameters that must be present before anything is submitted. Its name
// and field names appear in the validation report.
struct RunConfigValidator {
  std::string Cluster;
  std::string Environment;

  // The record with its rules, ready to be checked.
  validate::Record Record() const;
};

// One run of `cluster admin` or `cluster sql`: pick an entry of the service's
// catalogue of gated operations, run it on a cluster and wait for its output.
struct RunConfig {
  std::shared_ptr<root::Config> rootCfg;
  std::istream& in;   // answers to the retry prompt
  std::ostream& out;  // everything the command prints
  std::string id;     // "admin" or "sql": the catalogue and the run's action
  std::string environment{};
  std::string cluster{};
  std::string cmd{};  // position of the chosen entry, as typed
  bool describe = false;
  std::string status{};  // command id of an earlier run to look up
  std::chrono::nanoseconds timeout{};

  // Fetches the catalogue, then lists it, looks up a status, or submits the
  // chosen entry and polls until output arrives or the operator stops waiting.
  errors::Error Exec(const context::Context& ctx, const std::vector<std::string>& args);

  // The catalogue for id: the tool commands for "admin", the SQL templates
  // otherwise. An absent list is empty.
  std::pair<std::vector<omx::V1DefaultsOperation>, errors::Error> getAvailableOperations(
      const context::Context& ctx);

  // The Key of the entry that -cmd selects. A -cmd that is not a decimal
  // integer is the help error, silently; one outside the list prints
  // "Not a valid option" first.
  std::pair<std::string, errors::Error> getCmd(const std::vector<omx::V1DefaultsOperation>& operations);

  // One status query, printed; answers whether the run is done (its output
  // has arrived). A failed query prints nothing and returns its error.
  std::pair<bool, errors::Error> getStatus(const context::Context& ctx, const std::string& commandId);

  // Asks whether to keep waiting; only a line that is exactly "Y" is a yes.
  // Input that ends or fails before a full line counts as no.
  bool confirmRetry();
};

// Builds the `admin` or `sql` leaf over a new RunConfig; shared by NewAdmin
// and NewSQL, which differ only in these texts.
std::shared_ptr<cli::Command> newRunCommand(std::shared_ptr<root::Config> rootCfg, std::istream& in,
                                            std::ostream& out, const std::string& id,
                                            const std::string& shortHelp, const std::string& longHelp);

}  // namespace cluster
