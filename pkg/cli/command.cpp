/*
 * Parses a command tree from the top down. Each level parses its own flags, applies its Sources
 * and hands the remaining words to a subcommand chosen by name, recording the command where
 * parsing stopped. Run then follows those recorded choices and calls that command's Exec.
 */
#include "pkg/cli/command.h"

#include "pkg/cli/fold.h"

namespace cli {

void Command::PrintUsage() const {
  std::ostream& out = Flags->Output();
  if (UsageFunc) {
    out << UsageFunc(*this) << "\n";
  } else {
    out << (ShortUsage.empty() ? Name : ShortUsage) << "\n";
  }
}

errors::Error Command::Parse(const std::vector<std::string>& args) {
  if (selected_) return {};
  // Flags is created on demand, set to exit on error, so a command that defines no flags still
  // parses.
  if (!Flags) Flags = std::make_shared<FlagSet>(Name, ErrorHandling::ExitOnError);
  // The lambda captures this, so the command must stay at its address for as long as the flag set
  // can call Usage.
  Flags->Usage = [this] { PrintUsage(); };

  if (auto err = Flags->Parse(args)) return err;
  if (Sources) {
    if (auto err = ApplySettings(*Flags, *Sources)) return err;
  }

  args_ = Flags->Args();
  if (!args_.empty()) {
    for (const auto& sub : Subcommands) {
      if (EqualFold(args_.front(), sub->Name)) {
        selected_ = sub.get();
        // The chosen child is recorded here, and the child's own Parse records where parsing
        // finally ends.
        return sub->Parse(std::vector<std::string>(args_.begin() + 1, args_.end()));
      }
    }
  }
  selected_ = this;
  if (!Exec) return errors::New("command " + (Name.empty() ? Flags->Name() : Name) + " has no action");
  return {};
}

errors::Error Command::Run(const context::Context& ctx) {
  if (!selected_) return errors::New("command tree is unparsed, can't run");
  if (selected_ != this) return selected_->Run(ctx);
  errors::Error err = Exec(ctx, args_);
  if (errors::Is(err, ErrHelp())) PrintUsage();
  return err;
}

}  // namespace cli
