/*
 * Tests FirstFailingRule, which checks one Value against a comma-separated rule string and returns
 * the name of the first failing rule, or an empty string. It also tests Record, which gathers
 * named fields and their rules through chained Text, Int and Bool calls and renders the failures
 * with Report. The cases fix the rule meanings. The required rule rejects empty text, zero and
 * false. The min and max bounds are inclusive, and for text they count characters, each invalid
 * byte counting as one. A rule that cannot be parsed yields an "invalid rule" message quoting its
 * text, ahead of any ordinary failure.
 */
#include "pkg/validate/validate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace validate {
namespace {

struct RuleCase {
  std::string label;
  Value value;
  std::string rules;
  // Holds the rule name alone, such as min, without its argument.
  std::string failing;  // empty: passes
};

class FirstFailingRuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FirstFailingRuleTest, ReportsTheFirstRuleThatFails) {
  const RuleCase& c = GetParam();
  EXPECT_EQ(FirstFailingRule(c.value, c.rules), c.failing);
}

// Text is measured in characters, not bytes: the two two-byte é are four bytes but count two, so
// min=3 fails, and the truncated pair of bytes counts two, so min=2,max=2 passes.
const std::vector<RuleCase> kRuleCases = {
    {"NoRulesAlwaysPass", std::string(""), "", ""},
    {"RequiredEmptyText", std::string(""), "required", "required"},
    {"RequiredText", std::string("a"), "required", ""},
    {"RequiredZeroInt", std::int64_t{0}, "required", "required"},
    {"RequiredNegativeInt", std::int64_t{-5}, "required", ""},
    {"RequiredFalse", false, "required", "required"},
    {"RequiredTrue", true, "required", ""},
    {"IntBelowMin", std::int64_t{0}, "min=1,max=100", "min"},
    {"IntAtMin", std::int64_t{1}, "min=1,max=100", ""},
    {"IntAtMax", std::int64_t{100}, "min=1,max=100", ""},
    {"IntAboveMax", std::int64_t{101}, "min=1,max=100", "max"},
    {"NegativeBounds", std::int64_t{-3}, "min=-5,max=-2", ""},
    {"BelowNegativeMin", std::int64_t{-6}, "min=-5,max=-2", "min"},
    {"OnlyFirstFailureCounts", std::int64_t{0}, "required,min=1", "required"},
    {"ZeroPassesWithoutRequired", std::int64_t{0}, "min=0", ""},
    {"TextMinCountsCodePoints", std::string("\xC3\xA9\xC3\xA9"), "min=3", "min"},
    {"TextMaxCountsCodePoints", std::string("\xC3\xA9\xC3\xA9\xC3\xA9"), "max=3", ""},
    {"TextMaxFourByteRunes", std::string("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"), "max=1", "max"},
    {"InvalidBytesCountOneEach", std::string("\xFF\xFE"), "min=2,max=2", ""},
    {"TruncatedSequenceCountsPerByte", std::string("\xE2\x82"), "min=2,max=2", ""},
    {"EmptyTextMinZero", std::string(""), "min=0,max=0", ""},
};

// The label becomes each generated test's name, so every label must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rules, FirstFailingRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const auto& info) { return info.param.label; });

// A rule the package does not understand must fail loudly whatever the value,
// even when an earlier rule fails or the value would pass.
TEST(FirstFailingRule, BrokenRulesAreReportedWhateverTheValue) {
  struct Case {
    Value value;
    std::string rules;
    std::string failing;
  };
  // The cases cover a misspelled name, a bad rule after one that would itself fail, a missing or
  // non-numeric number, min on a bool, an empty rule left by a trailing comma, and an argument
  // given to required.
  const std::vector<Case> cases = {
      {std::string("x"), "requird", "invalid rule \"requird\""},
      {std::string(""), "required,lenn=3", "invalid rule \"lenn=3\""},
      {std::int64_t{5}, "min=", "invalid rule \"min=\""},
      {std::int64_t{5}, "min=x", "invalid rule \"min=x\""},
      {std::int64_t{5}, "max", "invalid rule \"max\""},
      {true, "min=1", "invalid rule \"min=1\""},
      {std::string("x"), "required,", "invalid rule \"\""},
      {std::string("x"), "required=1", "invalid rule \"required=1\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FirstFailingRule(c.value, c.rules), c.failing) << c.rules;
  }
}

// Only failing fields appear, in the order they were added. NodeCount 0 reports required alone
// although min would also fail, and Comment, with no rules, is skipped.
TEST(Record, ReportListsFailingFieldsInDeclarationOrder) {
  Record v{"CreateValidator"};
  v.Text("Environment", "", "required")
      .Text("Name", "ok", "required")
      .Int("NodeCount", 0, "required,min=1,max=100")
      .Text("Comment", "", "")
      .Bool("Protect", false, "required");
  EXPECT_EQ(v.Report(),
            "Key: 'CreateValidator.Environment' Error:Field validation for 'Environment' failed on the "
            "'required' tag\n"
            "Key: 'CreateValidator.NodeCount' Error:Field validation for 'NodeCount' failed on the "
            "'required' tag\n"
            "Key: 'CreateValidator.Protect' Error:Field validation for 'Protect' failed on the 'required' "
            "tag");
}

TEST(Record, ValidRecordGivesAnEmptyReport) {
  Record v{"UpdateValidator"};
  // Bool called without a rule string adds no failure, so false passes here.
  v.Text("Cluster", "c1", "required").Int("NodeCount", 3, "min=1,max=100").Bool("Protect", false);
  EXPECT_EQ(v.Report(), "");
}

// Failures are joined by line feeds with none after the last. 101 passes required and min, so max
// is the tag reported.
TEST(Record, SingleFailureHasNoTrailingLineFeed) {
  Record v{"DescribeValidator"};
  v.Int("NodeCount", 101, "required,min=1,max=100");
  EXPECT_EQ(v.Report(),
            "Key: 'DescribeValidator.NodeCount' Error:Field validation for 'NodeCount' failed on the 'max' "
            "tag");
}

}  // namespace
}  // namespace validate
