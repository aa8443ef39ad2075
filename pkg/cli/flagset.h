#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "pkg/cli/value.h"
#include "pkg/errors/errors.h"

namespace cli {

// The help error, "flag: help requested": returned for -h/-help and by actions
// that want their command's help printed. Test for it with errors::Is.
const errors::Error& ErrHelp();

// How a flag set reports a failed parse. In both modes the message and the
// usage text are written to the output first.
enum class ErrorHandling {
  // Parse returns the error itself.
  ContinueOnError,
  // Parse returns an ExitError with status 2 that wraps the error; the program
  // entry ends the process with that status and prints nothing more.
  ExitOnError,
};

// An outcome that ends the process with Code once it reaches the program entry,
// everything the user needs to see having been written already.
class ExitError : public errors::Detail {
 public:
  ExitError(int code, errors::Error cause) : Code(code), cause_(std::move(cause)) {}
  std::string Message() const override { return cause_.Message(); }
  errors::Error Unwrap() const override { return cause_; }

  int Code;

 private:
  errors::Error cause_;
};

// One defined flag.
struct Flag {
  std::string Name;      // without the leading "-"
  std::string Usage;     // the usage text as defined
  std::string DefValue;  // the value's text when it was defined, shown as the default
  std::shared_ptr<Value> value;
};

// A named set of flags parsed from an argument list:
//   -name / --name        a boolean flag set to true
//   -name=value           any flag
//   -name value           a non-boolean flag
//   --                    ends the flags (and is dropped)
// The first argument that is not a flag ends the flags as well; it and
// everything after it are left in Args().
class FlagSet {
 public:
  // output receives error messages and usage text; nullptr means standard error.
  FlagSet(std::string name, ErrorHandling handling, std::ostream* output = nullptr);
  FlagSet(const FlagSet&) = delete;
  FlagSet& operator=(const FlagSet&) = delete;

  const std::string& Name() const { return name_; }
  ErrorHandling Handling() const { return handling_; }
  std::ostream& Output() const;
  void SetOutput(std::ostream* output) { output_ = output; }

  // Called after a flag error's message and for -h/-help; writes the help
  // text to Output(). Nothing is written when it is unset.
  std::function<void()> Usage;

  // Each of these sets *p to value, then defines the flag bound to *p with
  // value's text as its default text. The variable must outlive the set.
  // Defining a name twice is a programming error and aborts.
  void BoolVar(bool* p, const std::string& name, bool value, const std::string& usage);
  void StringVar(std::string* p, const std::string& name, const std::string& value, const std::string& usage);
  void Int64Var(std::int64_t* p, const std::string& name, std::int64_t value, const std::string& usage);
  void DurationVar(std::chrono::nanoseconds* p, const std::string& name, std::chrono::nanoseconds value,
                   const std::string& usage);
  // Defines a flag over any value; its current text becomes the default text.
  void Var(std::shared_ptr<Value> value, const std::string& name, const std::string& usage);

  // Parses flags from the front of arguments (without the program name).
  errors::Error Parse(const std::vector<std::string>& arguments);
  bool Parsed() const { return parsed_; }
  // The arguments left after the flags.
  const std::vector<std::string>& Args() const { return args_; }

  // Sets a defined flag from text and records it as given. Fails with
  // "no such flag -NAME", or with the value's own reason ("parse error").
  errors::Error Set(const std::string& name, const std::string& value);

  const Flag* Lookup(const std::string& name) const;
  // Whether the flag was set by Parse or Set.
  bool Given(const std::string& name) const { return given_.count(name) > 0; }

  // All flags in ascending byte order of their names.
  std::vector<const Flag*> Sorted() const;
  // All flags in the order they were defined.
  std::vector<const Flag*> Defined() const;

 private:
  struct Step {
    bool seen;  // a flag was consumed; look for the next one
    errors::Error err;
  };
  Step parseOne();
  errors::Error fail(const std::string& message);
  void usage();

  std::string name_;
  ErrorHandling handling_;
  std::ostream* output_;
  std::map<std::string, Flag> flags_;
  std::vector<std::string> order_;
  std::set<std::string> given_;
  bool parsed_ = false;
  std::vector<std::string> args_;
};

}  // namespace cli
