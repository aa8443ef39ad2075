#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// Rule-driven validation of a command's parameters. A command declares its
// validation record in one place and asks for the report:
//
//   validate::Record v{"CreateValidator"};
//   v.Text("Name", name, "required").Int("NodeCount", nodes, "required,min=1,max=100");
//   if (std::string report = v.Report(); !report.empty()) ...
//
// Rules: "required" (not the zero value: empty text, 0, false); "min=N" and
// "max=N" (integer value, or text length in Unicode code points; N may be
// negative). A rule this package does not know, or one that does not fit the
// field (min on a boolean, a missing or non-numeric N, an empty rule between
// commas), is a mistake in the program: the field then always fails, whatever
// its value, on the tag 'invalid rule "<rule>"', so the first test of the
// command shows it.
namespace validate {

using Value = std::variant<std::string, std::int64_t, bool>;

struct Field {
  std::string name;
  Value value;
  std::string rules;  // comma-separated, tried left to right
};

class Record {
 public:
  explicit Record(std::string name) : name_(std::move(name)) {}

  // Fields are validated in the order they are declared.
  Record& Text(std::string field, std::string value, std::string rules = "");
  Record& Int(std::string field, std::int64_t value, std::string rules = "");
  Record& Bool(std::string field, bool value, std::string rules = "");

  // One line per failing field, in declaration order, naming the first rule
  // that failed: "Key: '<Record>.<Field>' Error:Field validation for '<Field>'
  // failed on the '<rule>' tag". Lines are joined by "\n" with none at the
  // end; empty when every field passes.
  std::string Report() const;

  const std::string& name() const { return name_; }
  const std::vector<Field>& fields() const { return fields_; }

 private:
  std::string name_;
  std::vector<Field> fields_;
};

// The name of the first rule of rules that value fails ("required", "min",
// "max"), 'invalid rule "<rule>"' for a rule that is not valid here, or empty
// when value passes every rule.
std::string FirstFailingRule(const Value& value, const std::string& rules);

}  // namespace validate
