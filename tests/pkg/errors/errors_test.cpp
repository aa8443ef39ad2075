/*
 * Tests errors::Error: an empty value means success, and Wrap keeps the original as cause under a
 * new message. Is walks that chain comparing by identity, and As finds a Detail of a given type
 * anywhere in it.
 */
#include "pkg/errors/errors.h"

#include <gtest/gtest.h>

namespace {

// A Detail of its own type carrying a code, so As has a concrete type to look for.
class CodedError : public errors::Detail {
 public:
  explicit CodedError(int code) : code(code) {}
  std::string Message() const override { return "code " + std::to_string(code); }
  int code;
};

TEST(Errors, EmptyErrorMeansSuccess) {
  errors::Error none;
  EXPECT_FALSE(none);
  EXPECT_TRUE(none.ok());
  EXPECT_EQ(none.Message(), "");
}

TEST(Errors, IsFollowsWrappingByIdentityNotText) {
  const errors::Error target = errors::New("flag: help requested");
  const errors::Error lookalike = errors::New("flag: help requested");
  const errors::Error wrapped = errors::Wrap(target, "outer: flag: help requested");

  EXPECT_TRUE(errors::Is(target, target));
  EXPECT_TRUE(errors::Is(wrapped, target));
  // The same text from a separate New is a different error.
  EXPECT_FALSE(errors::Is(lookalike, target));
  // The wrapper's message replaces the cause's; it is not joined to it.
  EXPECT_EQ(wrapped.Message(), "outer: flag: help requested");
}

TEST(Errors, AsFindsKindInsideChain) {
  const errors::Error coded(std::make_shared<CodedError>(404));
  const errors::Error wrapped = errors::Wrap(coded, "wrapped");

  const CodedError* found = errors::As<CodedError>(wrapped);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->code, 404);
  EXPECT_EQ(errors::As<CodedError>(errors::New("plain")), nullptr);
}

}  // namespace
