/*
 * Checks how cli::Table pads rows into columns, with widths measured in characters, and how the
 * constructor flag leaves the last column unpadded and out of the widths.
 */
#include "pkg/cli/table.h"

#include <gtest/gtest.h>

namespace {

TEST(Table, EachColumnIsLongestCellPlusTwo) {
  cli::Table t;
  t.AddRow({"  -a ", "one. "});
  t.AddRow({"  -long ", "x. "});
  EXPECT_EQ(t.Render(),
            "  -a      one.   \n"    // 5 + 5 fill to 10, 5 + 2 fill to 7
            "  -long   x.     \n");  // 8 + 2 fill to 10, 3 + 4 fill to 7
}

TEST(Table, LastCellUnpaddedAndOutOfTheWidths) {
  cli::Table t(false);
  t.AddRow({"  version", "a very long short help that would widen nothing"});
  t.AddRow({"  environment", "b"});
  EXPECT_EQ(t.Render(),
            "  version      a very long short help that would widen nothing\n"
            "  environment  b\n");
}

TEST(Table, WidthCountsCharactersNotBytes) {
  cli::Table t;
  t.AddRow({"\u00e9\u00e9", "x"});
  t.AddRow({"abc", "y"});
  // "éé" is four bytes but two characters, so the first column is 3 + 2 = 5 wide and "éé" gets
  // three spaces.
  EXPECT_EQ(t.Render(), "\u00e9\u00e9   x  \nabc  y  \n");
}

}  // namespace
