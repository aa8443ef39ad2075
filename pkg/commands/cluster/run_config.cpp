/*
 * Implements the shared run command built by newRunCommand for a given id. Exec fetches the
 * service defaults and picks one catalogue by id. It then either lists the catalogue, reports the
 * status of an earlier run, or submits the chosen entry and polls its status. Polling repeats
 * until output appears or the timeout passes, then asks on in whether to keep waiting.
 */
#include "pkg/commands/cluster/run_config.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "pkg/cli/flagset.h"
#include "pkg/commands/validation.h"
#include "pkg/omx/client_api.h"

namespace cluster {
namespace {

// This is the length of each waiting round. A -timeout of zero or less removes the limit, so
// polling continues until output or an error.
constexpr std::chrono::nanoseconds kDefaultTimeout = std::chrono::seconds(60);

// A base-10 integer with an optional sign that fits in 64 bits, and nothing
// else: no blanks, no base prefixes, no underscores.
std::optional<std::int64_t> parseDecimal(std::string_view text) {
  // The sign is stripped and a minus put back before parsing because from_chars rejects a leading
  // plus. "+7" gives 7, and a lone "-" leaves nothing and is rejected.
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  const std::string digits = (negative ? "-" : "") + std::string(text);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A value that does not fit makes from_chars fail. "-9223372036854775808" still fits because the
  // minus is parsed with the digits.
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

validate::Record RunConfigValidator::Record() const {
  validate::Record record("RunConfigValidator");
  record.Text("Cluster", Cluster, "required").Text("Environment", Environment, "required");
  return record;
}

std::pair<std::vector<omx::V1DefaultsOperation>, errors::Error> RunConfig::getAvailableOperations(
    const context::Context& ctx) {
  auto [defaults, err] = rootCfg->Client->Defaults(ctx);
  if (err) return {{}, err};
  // "admin" selects the tool commands and any other id the SQL templates. A list absent from the
  // reply becomes empty, so -describe prints nothing and every -cmd is out of range.
  const auto& list = id == "admin" ? defaults->Vertica.ToolCommands : defaults->Vertica.SqlTemplates;
  return {list.value_or(std::vector<omx::V1DefaultsOperation>{}), {}};
}

std::pair<std::string, errors::Error> RunConfig::getCmd(
    const std::vector<omx::V1DefaultsOperation>& operations) {
  // A -cmd that is not plain decimal, including an empty one, asks for help with no message. With
  // three entries, "2" picks the third key, while "3" and "-1" print the message first.
  const std::optional<std::int64_t> position = parseDecimal(cmd);
  if (!position) return {"", cli::ErrHelp()};
  if (*position < 0 || static_cast<std::uint64_t>(*position) >= operations.size()) {
    out << "Not a valid option\n";
    return {"", cli::ErrHelp()};
  }
  return {operations[static_cast<std::size_t>(*position)].Key, {}};
}

std::pair<bool, errors::Error> RunConfig::getStatus(const context::Context& ctx,
                                                    const std::string& commandId) {
  auto [reply, err] = rootCfg->Client->RunClusterCommandStatus(ctx, environment, cluster, commandId);
  if (err) return {false, err};
  out << "Status: " << reply->Status << "\n";
  // The status is printed on every query. Only non-empty output counts as finished, whatever the
  // status says.
  if (reply->Output.empty()) return {false, {}};
  out << "Output:\n" << reply->Output << "\n";
  return {true, {}};
}

bool RunConfig::confirmRetry() {
  out << "The operation is taking more time than expeted, retry? [Y/n] ";
  out.flush();  // the operator must see the question before we block on the answer
  std::string line;
  std::getline(in, line, '\n');
  // Without a line feed the line is incomplete (or the input is gone): the
  // operator did not say yes, and still needs the hint to find the run later.
  if (in.eof() || in.fail()) return false;
  // Only the exact line "Y" continues. An empty line, "y" and "yes" all stop waiting.
  return line == "Y";
}

errors::Error RunConfig::Exec(const context::Context& ctx, const std::vector<std::string>&) {
  // Every run starts with the catalogue, whatever the flags say.
  auto [operations, fetchErr] = getAvailableOperations(ctx);
  if (fetchErr) return fetchErr;

  // The list shows the positions that -cmd expects. It returns before the cluster and environment
  // are checked.
  if (describe) {
    for (std::size_t i = 0; i < operations.size(); ++i) {
      out << "(" << i << ")\tfor: " << operations[i].Description << "\n";
    }
    return {};
  }

  if (errors::Error err = commands::CheckParameters(RunConfigValidator{cluster, environment}.Record(), out)) {
    return err;
  }

  // With -status-id, one query reports that earlier run and ends, and -cmd is ignored.
  if (!status.empty()) {
    out << "Requesting status of: " << status << "\n";
    return getStatus(ctx, status).second;
  }

  auto [key, cmdErr] = getCmd(operations);
  if (cmdErr) return cmdErr;

  auto [submitted, submitErr] =
      rootCfg->Client->RunClusterCommand(ctx, environment, cluster, omx::V1RunSql{key, id});
  if (submitErr) return submitErr;
  const std::string& commandId = submitted->CommandId;

  // Queries follow each other with no pause; the limit is checked after each
  // reply on the monotonic clock, so a wall-clock jump cannot end a wait early.
  for (;;) {
    // The start is reset for each round, so each yes waits a full timeout again.
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
      auto [done, err] = getStatus(ctx, commandId);
      if (err) return err;
      if (done) return {};
      if (timeout > std::chrono::nanoseconds::zero() && std::chrono::steady_clock::now() - start >= timeout)
        break;
    }
    if (!confirmRetry()) break;
  }

  // The printed command repeats the id, environment and cluster with the submitted command ID, so
  // running it takes the -status-id path.
  out << "The operation took more time than expected, use\n";
  out << rootCfg->CmdName << " cluster " << id << " -environment-id " << environment << " -cluster-id "
      << cluster << " -status-id " << commandId << " \nto get the result.\n";
  return {};
}

std::shared_ptr<cli::Command> newRunCommand(std::shared_ptr<root::Config> rootCfg, std::istream& in,
                                            std::ostream& out, const std::string& id,
                                            const std::string& shortHelp, const std::string& longHelp) {
  auto cfg = std::shared_ptr<RunConfig>(new RunConfig{rootCfg, in, out, id});
  auto cmd = std::make_shared<cli::Command>();
  cmd->Name = id;
  cmd->Flags =
      std::make_shared<cli::FlagSet>(rootCfg->CmdName + " cluster " + id, cli::ErrorHandling::ExitOnError);
  cli::FlagSet& flags = *cmd->Flags;
  flags.StringVar(&cfg->cluster, "cluster-id", "", "The cluster ID where commands will be executed");
  flags.StringVar(&cfg->environment, "environment-id", "", "The environment ID that this cluster belongs to");
  flags.StringVar(&cfg->cmd, "cmd", "", "The ID of one of the available commands to run");
  flags.BoolVar(&cfg->describe, "describe", false, "Lists the available commands to run");
  flags.StringVar(&cfg->status, "status-id", "",
                  "The status ID to verify the status of a long running command");
  flags.DurationVar(&cfg->timeout, "timeout", kDefaultTimeout, "Command execution timeout");
  flags.SetOutput(&out);
  rootCfg->RegisterFlags(flags);
  cmd->ShortUsage = rootCfg->CmdName + " cluster " + id + " [flags]";
  cmd->ShortHelp = shortHelp;
  cmd->LongHelp = longHelp;
  cmd->UsageFunc = [rootCfg](const cli::Command& c) { return rootCfg->UsageFunc(c); };
  cmd->Exec = [cfg](const context::Context& ctx, const std::vector<std::string>& args) {
    return cfg->Exec(ctx, args);
  };
  return cmd;
}

}  // namespace cluster
