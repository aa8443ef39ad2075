/*
 * Renders the help text of every command: a USAGE line, the long help and a table of subcommands.
 * It then splits the flag set into own and global flags by the "GLOBAL" marker in each flag's
 * usage text, and removes the marker in the global table.
 */
#include <re2/re2.h>

#include <sstream>

#include "pkg/cli/table.h"
#include "pkg/commands/root/root.h"

namespace root {
namespace {

// Removes every "GLOBAL " marker, so the help shows only the description.
std::string withoutGlobalMarker(std::string usage) {
  const std::string marker = "GLOBAL ";
  // After an erase, the search restarts at the same index, since the text that followed has moved
  // into it.
  for (std::size_t at = usage.find(marker); at != std::string::npos; at = usage.find(marker, at)) {
    usage.erase(at, marker.size());
  }
  return usage;
}

std::string flagTable(const cli::FlagSet& fs, bool global) {
  cli::Table table;
  for (const cli::Flag* f : fs.Sorted()) {
    if (globalFlagMatcher(f->Usage) != global) continue;
    const std::string usage = global ? withoutGlobalMarker(f->Usage) : f->Usage;
    // For example, -url shows "The URL of the service API. (Default: " followed by kDefaultUrl and
    // ")". A flag with an empty default keeps only its description and ". ".
    const std::string def = f->DefValue.empty() ? "" : "(Default: " + f->DefValue + ")";
    table.AddRow({"  -" + f->Name + " ", usage + ". " + def});
  }
  return table.Render();
}

std::string trimSpace(const std::string& text) {
  const char* const kSpace = " \t\n\v\f\r";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

bool globalFlagMatcher(const std::string& usage) {
  static const RE2 pattern("GLOBAL.*");
  // PartialMatch finds "GLOBAL" anywhere in the text, not only as a prefix.
  return RE2::PartialMatch(usage, pattern);
}

std::pair<int, int> countFlags(const cli::FlagSet& fs) {
  int own = 0;
  int global = 0;
  for (const cli::Flag* f : fs.Sorted()) ++(globalFlagMatcher(f->Usage) ? global : own);
  return {own, global};
}

std::string Config::UsageFunc(const cli::Command& c) const {
  std::ostringstream text;
  text << "USAGE\n";
  text << "  " << (c.ShortUsage.empty() ? c.Name : c.ShortUsage) << "\n";
  text << "\n";
  if (!c.LongHelp.empty()) text << c.LongHelp << "\n\n";
  if (!c.Subcommands.empty()) {
    cli::Table table(/*padLast=*/false);
    for (const auto& sub : c.Subcommands) table.AddRow({"  " + sub->Name, sub->ShortHelp});
    text << "SUBCOMMANDS\n" << table.Render() << "\n";
  }
  if (c.Flags) {
    auto [own, global] = countFlags(*c.Flags);
    if (own > 0) text << "FLAGS\n" << flagTable(*c.Flags, false) << "\n";
    if (global > 0) text << "GLOBAL FLAGS\n" << flagTable(*c.Flags, true) << "\n";
  }
  // Trimming drops the trailing blank lines left after the last section.
  return trimSpace(text.str());
}

}  // namespace root
