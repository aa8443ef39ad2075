/*
 * Checks the secret helpers against fixed expectations. ConstantTimeEqual must give the same
 * answer as ordinary equality, and Sha256Hex must match known digests. NewToken, NewUuid and
 * RandomNumber must give values of the expected form and range, with no repeats across 50 draws.
 */
#include "cmd/omx-emulator/secrets.h"

#include <gtest/gtest.h>
#include <re2/re2.h>

#include <set>

namespace emulator {
namespace {

TEST(SecretsTest, ConstantTimeEqualIsPlainEquality) {
  struct Case {
    std::string a, b;
    bool equal;
  };
  // The strings built with an explicit length of 3 carry an embedded zero byte. The comparison
  // must therefore look past it and weigh the full lengths instead of stopping at the first NUL.
  for (const Case& c :
       {Case{"", "", true}, Case{"abc", "abc", true}, Case{"abc", "abd", false}, Case{"abc", "ab", false},
        Case{"", "a", false}, Case{std::string("a\0b", 3), "a", false},
        Case{std::string("a\0b", 3), std::string("a\0c", 3), false}}) {
    EXPECT_EQ(ConstantTimeEqual(c.a, c.b), c.equal) << c.a << " / " << c.b;
  }
}

TEST(SecretsTest, Sha256MatchesTheStandardVectors) {
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(SecretsTest, FreshValuesHaveTheirFormAndDoNotRepeat) {
  std::set<std::string> tokens, ids;
  for (int i = 0; i < 50; ++i) {
    const std::string token = NewToken("omx_env_");
    EXPECT_TRUE(RE2::FullMatch(token, "omx_env_[0-9a-f]{48}")) << token;
    tokens.insert(token);
    const std::string id = NewUuid();
    // The pattern requires version nibble 4 and a variant nibble of 8, 9, a or b, so only
    // random-form UUIDs pass.
    EXPECT_TRUE(RE2::FullMatch(id, "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))
        << id;
    ids.insert(id);
    const std::uint32_t n = RandomNumber(100000, 999999999);
    EXPECT_GE(n, 100000u);
    EXPECT_LE(n, 999999999u);
  }
  EXPECT_EQ(tokens.size(), 50u);
  EXPECT_EQ(ids.size(), 50u);
  // The bounds are inclusive, so equal bounds can yield only that one value.
  EXPECT_EQ(RandomNumber(7, 7), 7u);
}

}  // namespace
}  // namespace emulator
