#include "pkg/validate/validate.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "pkg/text/utf8.h"

namespace validate {
namespace {

std::optional<std::int64_t> ParseBound(std::string_view text) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

// The number that min and max compare: the integer itself or the text length.
std::optional<std::int64_t> Measure(const Value& value) {
  // A text's length is its number of characters, each invalid byte counting
  // as one, as a decoder would replace it with U+FFFD.
  if (const auto* s = std::get_if<std::string>(&value)) return static_cast<std::int64_t>(text::RuneCount(*s));
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i;
  return std::nullopt;  // a boolean has no size
}

bool IsZero(const Value& value) {
  if (const auto* s = std::get_if<std::string>(&value)) return s->empty();
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i == 0;
  return !std::get<bool>(value);
}

struct Rule {
  std::string_view text;  // as written, e.g. "min=1"
  std::string_view name;  // "min"
  std::optional<std::int64_t> bound;
  bool valid = false;
};

Rule ParseRule(std::string_view text, const Value& value) {
  Rule rule{text, text, std::nullopt, false};
  std::size_t eq = text.find('=');
  if (eq != std::string_view::npos) {
    rule.name = text.substr(0, eq);
    rule.bound = ParseBound(text.substr(eq + 1));
  }
  if (rule.name == "required") {
    rule.valid = eq == std::string_view::npos;
  } else if (rule.name == "min" || rule.name == "max") {
    rule.valid = rule.bound.has_value() && Measure(value).has_value();
  }
  return rule;
}

std::vector<std::string_view> SplitRules(std::string_view rules) {
  std::vector<std::string_view> out;
  if (rules.empty()) return out;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = rules.find(',', start);
    out.push_back(rules.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return out;
}

}  // namespace

std::string FirstFailingRule(const Value& value, const std::string& rules) {
  std::vector<Rule> parsed;
  for (std::string_view text : SplitRules(rules)) parsed.push_back(ParseRule(text, value));

  // A broken rule is reported whatever the value, so it cannot hide behind a
  // value that happens to fail an earlier rule or pass the others.
  for (const Rule& rule : parsed) {
    if (!rule.valid) return "invalid rule \"" + std::string(rule.text) + "\"";
  }
  for (const Rule& rule : parsed) {
    bool ok = rule.name == "required" ? !IsZero(value)
              : rule.name == "min"    ? *Measure(value) >= *rule.bound
                                      : *Measure(value) <= *rule.bound;
    if (!ok) return std::string(rule.name);
  }
  return "";
}

Record& Record::Text(std::string field, std::string value, std::string rules) {
  fields_.push_back({std::move(field), std::move(value), std::move(rules)});
  return *this;
}

Record& Record::Int(std::string field, std::int64_t value, std::string rules) {
  fields_.push_back({std::move(field), value, std::move(rules)});
  return *this;
}

Record& Record::Bool(std::string field, bool value, std::string rules) {
  fields_.push_back({std::move(field), value, std::move(rules)});
  return *this;
}

std::string Record::Report() const {
  std::string report;
  for (const Field& field : fields_) {
    std::string rule = FirstFailingRule(field.value, field.rules);
    if (rule.empty()) continue;
    if (!report.empty()) report += '\n';
    report += "Key: '" + name_ + "." + field.name + "' Error:Field validation for '" + field.name +
              "' failed on the '" + rule + "' tag";
  }
  return report;
}

}  // namespace validate
