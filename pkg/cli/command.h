#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pkg/cli/flagset.h"
#include "pkg/cli/settings.h"
#include "pkg/context/context.h"
#include "pkg/errors/errors.h"

namespace cli {

// What a command does once selected: given the call context and the
// positional arguments left after its flags.
using Action =
    std::function<errors::Error(const context::Context& ctx, const std::vector<std::string>& args)>;

// One node of the command tree. Build it completely (flags included) before
// parsing; Parse selects one command of the tree and Run runs it.
class Command {
 public:
  std::string Name;        // word that selects it under its parent
  std::string ShortUsage;  // synopsis under USAGE
  std::string ShortHelp;   // one line in the parent's subcommand list
  std::string LongHelp;    // indented description
  std::shared_ptr<FlagSet> Flags;
  // Renders the help text (without a final line feed).
  std::function<std::string(const Command&)> UsageFunc;
  // Other sources of the flags' values, applied right after this command's
  // own flags are parsed (the root only).
  std::optional<Settings> Sources;
  std::vector<std::shared_ptr<Command>> Subcommands;
  Action Exec;

  // Parses this command's flags, applies its Sources, then hands the rest to
  // the subcommand named by the first positional word (compared without
  // regard to case). A second call does nothing.
  errors::Error Parse(const std::vector<std::string>& args);

  // Runs the selected command's action. When it returns the help error, the
  // command's help text is written to its flag set's output first.
  errors::Error Run(const context::Context& ctx);

  // After Parse: the command parsing ended at (this or a chosen child).
  const Command* Selected() const { return selected_; }
  // After Parse: the positional arguments left after this command's flags.
  const std::vector<std::string>& Args() const { return args_; }

  // Writes the help text and a line feed to the flag set's output.
  void PrintUsage() const;

 private:
  Command* selected_ = nullptr;
  std::vector<std::string> args_;
};

}  // namespace cli
