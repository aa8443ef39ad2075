/*
 * Defines named flags bound to caller variables and parses them from the front of an argument
 * list, one flag per step, leaving the rest as positional arguments. Every definition goes through
 * Var, which records the default text, a map entry kept in name order, and the definition order.
 * Parse repeats parseOne until a step consumes nothing. Errors go through fail, which prints the
 * message and then calls the Usage hook. Flags set by Parse or by Set are remembered as given,
 * which lets later sources skip them.
 */
#include "pkg/cli/flagset.h"

#include <cstdlib>
#include <iostream>

#include "pkg/text/quote.h"

namespace cli {

const errors::Error& ErrHelp() {
  static const errors::Error err = errors::New("flag: help requested");
  return err;
}

FlagSet::FlagSet(std::string name, ErrorHandling handling, std::ostream* output)
    : name_(std::move(name)), handling_(handling), output_(output) {}

std::ostream& FlagSet::Output() const { return output_ ? *output_ : std::cerr; }

void FlagSet::BoolVar(bool* p, const std::string& name, bool value, const std::string& usage) {
  *p = value;
  // The variable is set before Var so that the default text recorded there is the new value's.
  Var(BoolValue(p), name, usage);
}

void FlagSet::StringVar(std::string* p, const std::string& name, const std::string& value,
                        const std::string& usage) {
  *p = value;
  Var(StringValue(p), name, usage);
}

void FlagSet::Int64Var(std::int64_t* p, const std::string& name, std::int64_t value,
                       const std::string& usage) {
  *p = value;
  Var(Int64Value(p), name, usage);
}

void FlagSet::DurationVar(std::chrono::nanoseconds* p, const std::string& name,
                          std::chrono::nanoseconds value, const std::string& usage) {
  *p = value;
  Var(DurationValue(p), name, usage);
}

void FlagSet::Var(std::shared_ptr<Value> value, const std::string& name, const std::string& usage) {
  if (flags_.count(name)) {
    // Two commands binding the same name is a wiring mistake, found on the first run.
    std::cerr << name_ << " flag redefined: " << name << "\n";
    std::abort();
  }
  // Captured once here; later changes to the variable do not alter DefValue.
  std::string def = value->String();
  flags_.emplace(name, Flag{name, usage, std::move(def), std::move(value)});
  order_.push_back(name);
}

const Flag* FlagSet::Lookup(const std::string& name) const {
  auto it = flags_.find(name);
  return it == flags_.end() ? nullptr : &it->second;
}

errors::Error FlagSet::Set(const std::string& name, const std::string& value) {
  auto it = flags_.find(name);
  if (it == flags_.end()) return errors::New("no such flag -" + name);
  if (auto err = it->second.value->Set(value)) return err;
  given_.insert(name);
  return {};
}

std::vector<const Flag*> FlagSet::Sorted() const {
  std::vector<const Flag*> out;
  for (const auto& [name, flag] : flags_) out.push_back(&flag);
  return out;
}

std::vector<const Flag*> FlagSet::Defined() const {
  std::vector<const Flag*> out;
  for (const auto& name : order_) out.push_back(&flags_.at(name));
  return out;
}

void FlagSet::usage() {
  if (Usage) Usage();
}

errors::Error FlagSet::fail(const std::string& message) {
  Output() << message << "\n";
  usage();
  return errors::New(message);
}

errors::Error FlagSet::Parse(const std::vector<std::string>& arguments) {
  parsed_ = true;
  args_ = arguments;
  while (true) {
    Step step = parseOne();
    if (step.seen) continue;
    if (!step.err) return {};
    // With ExitOnError every failure, the help request included, becomes an ExitError with status
    // 2 that wraps the cause.
    if (handling_ == ErrorHandling::ExitOnError) {
      return errors::Error(std::make_shared<ExitError>(2, step.err));
    }
    return step.err;
  }
}

FlagSet::Step FlagSet::parseOne() {
  if (args_.empty()) return {false, {}};
  const std::string s = args_.front();
  // A lone "-" or any word not starting with "-" is positional; it stops the flags and stays in
  // args_.
  if (s.size() < 2 || s[0] != '-') return {false, {}};
  std::size_t minuses = 1;
  if (s[1] == '-') {
    minuses = 2;
    if (s.size() == 2) {  // "--" ends the flags
      args_.erase(args_.begin());
      return {false, {}};
    }
  }
  std::string name = s.substr(minuses);
  // Catches "---x", "-=x" and "--=x".
  if (name.empty() || name[0] == '-' || name[0] == '=') return {false, fail("bad flag syntax: " + s)};

  args_.erase(args_.begin());
  bool hasValue = false;
  std::string value;
  // The name's first character can't be "=", so a name is never empty.
  if (auto eq = name.find('=', 1); eq != std::string::npos) {
    value = name.substr(eq + 1);
    hasValue = true;
    name.resize(eq);
  }

  auto it = flags_.find(name);
  if (it == flags_.end()) {
    // Only reached when no flag of that name is defined, so a defined -h or -help is parsed as a
    // normal flag; this path writes the usage but no message.
    if (name == "help" || name == "h") {
      usage();
      return {false, ErrHelp()};
    }
    return {false, fail("flag provided but not defined: -" + name)};
  }
  Flag& flag = it->second;
  // A boolean flag never takes the next argument, so "-v false" sets v to true and leaves "false"
  // positional; only "-v=false" turns it off.
  if (flag.value->IsBoolFlag()) {
    if (hasValue) {
      if (auto err = flag.value->Set(value)) {
        return {false,
                fail("invalid boolean value " + text::Quote(value) + " for -" + name + ": " + err.Message())};
      }
    } else if (auto err = flag.value->Set("true")) {
      return {false, fail("invalid boolean flag " + name + ": " + err.Message())};
    }
  } else {
    // The next argument is taken even if it starts with "-", so "-name -x" sets name to "-x".
    if (!hasValue && !args_.empty()) {
      hasValue = true;
      value = args_.front();
      args_.erase(args_.begin());
    }
    if (!hasValue) return {false, fail("flag needs an argument: -" + name)};
    if (auto err = flag.value->Set(value)) {
      return {false,
              fail("invalid value " + text::Quote(value) + " for flag -" + name + ": " + err.Message())};
    }
  }
  given_.insert(name);
  return {true, {}};
}

}  // namespace cli
