/*
 * Checks the UTF-8 helpers against one another. DecodeRune reads one character at a byte offset
 * and reports its value, byte size and validity, and ValidUTF8 on the rest of the string must
 * agree with that validity. RuneCount counts characters, and AppendUTF8 output must decode back to
 * the same code point. Every malformed sequence is expected to decode as kRuneError with size 1,
 * so a caller stepping by size moves past a bad byte one byte at a time.
 */
#include "pkg/text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace text {
namespace {

TEST(Utf8, DecodesOneCharacterOrOneBadByte) {
  struct Case {
    std::string text;
    std::size_t pos;
    char32_t value;
    std::size_t size;
    bool valid;
  };
  // In every valid case the text from pos on is exactly one character, and in every invalid case
  // the bad bytes start at pos, so ValidUTF8 of that suffix can be checked against the same flag.
  const std::vector<Case> cases = {
      {"a", 0, U'a', 1, true},
      {std::string("\x00", 1), 0, 0, 1, true},
      {"x\xC3\xA9", 1, 0xE9, 2, true},
      {"\xE2\x82\xAC", 0, 0x20AC, 3, true},
      {"\xF0\x9F\x98\x80", 0, 0x1F600, 4, true},
      {"\xF4\x8F\xBF\xBF", 0, 0x10FFFF, 4, true},
      {"\xEF\xBF\xBD", 0, 0xFFFD, 3, true},
      {"\x80", 0, kRuneError, 1, false},              // lone continuation byte
      {"\xC3", 0, kRuneError, 1, false},              // cut short at the end
      {"\xE2\x82x", 0, kRuneError, 1, false},         // cut short before ASCII
      {"\xC0\xAF", 0, kRuneError, 1, false},          // overlong
      {"\xE0\x80\xAF", 0, kRuneError, 1, false},      // overlong
      {"\xED\xA0\x80", 0, kRuneError, 1, false},      // surrogate
      {"\xF4\x90\x80\x80", 0, kRuneError, 1, false},  // past U+10FFFF
      {"\xFF", 0, kRuneError, 1, false},
  };
  for (const Case& c : cases) {
    const Rune r = DecodeRune(c.text, c.pos);
    EXPECT_EQ(r.value, c.value) << c.text;
    EXPECT_EQ(r.size, c.size) << c.text;
    EXPECT_EQ(r.valid, c.valid) << c.text;
    EXPECT_EQ(ValidUTF8(c.text.substr(c.pos)), c.valid) << c.text;
  }
  EXPECT_TRUE(ValidUTF8("ascii \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
  EXPECT_FALSE(ValidUTF8("ascii \xC3\xA9\x80"));
}

TEST(Utf8, CountsEachBadByteAsOneCharacter) {
  EXPECT_EQ(RuneCount(""), 0u);
  // Six characters: c, a, f, the two-byte é, the space and the four-byte emoji.
  EXPECT_EQ(RuneCount("caf\xC3\xA9 \xF0\x9F\x98\x80"), 6u);
  // The cut-short two-byte start counts as two characters, one per byte, and 0xFF as a third.
  EXPECT_EQ(RuneCount("\xE2\x82\xFF"), 3u);
}

TEST(Utf8, AppendEncodesWhatDecodeReads) {
  // These values sit on each side of the one-, two-, three- and four-byte encoding limits, plus
  // the largest code point.
  for (char32_t r : {U'\0', U'a', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000', U'\x10FFFF'}) {
    // The leading dash makes the decode start at offset 1, which checks that AppendUTF8 appends
    // instead of overwriting and that DecodeRune honours pos.
    std::string out = "-";
    AppendUTF8(out, r);
    const Rune back = DecodeRune(out, 1);
    EXPECT_TRUE(back.valid) << static_cast<unsigned long>(r);
    EXPECT_EQ(back.value, r);
    EXPECT_EQ(back.size, out.size() - 1);
  }
}

}  // namespace
}  // namespace text
