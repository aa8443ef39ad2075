/*
 * Checks the base64 helpers. Encoding gives standard padded output. Decoding reverses it for any
 * bytes, including empty and non-ASCII input. It skips line breaks and spaces, and returns nullopt
 * for malformed text.
 */
#include <gtest/gtest.h>

#include "pkg/yaml/base64.h"

namespace yaml {
namespace {

TEST(Base64, RoundTripsAnyBytes) {
  const std::vector<std::string> cases = {"",     "f",     "fo",     "foo",
                                          "foob", "fooba", "foobar", std::string("\x00\xFF\xFE\x80", 4)};
  EXPECT_EQ(Base64Encode("foobar"), "Zm9vYmFy");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  for (const std::string& c : cases) EXPECT_EQ(Base64Decode(Base64Encode(c)), c);
}

TEST(Base64, DecodeIgnoresLineBreaksAndRejectsJunk) {
  EXPECT_EQ(Base64Decode("Zm9v\n YmFy\r\n"), "foobar");
  for (const char* bad : {"Zm9", "Zm9v!", "Z=9v", "Zm==Zm9v", "Zm9v====", "Zg=a"}) {
    EXPECT_EQ(Base64Decode(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace yaml
