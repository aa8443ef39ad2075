/*
 * Renders the table in two passes: the first finds each column's width over the cells that get
 * padded, and the second writes each cell padded to that width.
 */
#include "pkg/cli/table.h"

#include <algorithm>

#include "pkg/text/utf8.h"

namespace cli {

std::string Table::Render() const {
  constexpr std::size_t kPadding = 2;
  std::vector<std::size_t> widths;
  for (const auto& row : rows_) {
    // With padLast off, rows {"ab","c"} and {"xyz","d"} give a width of 5, producing "ab   c" and
    // "xyz  d".
    const std::size_t padded = padLast_ ? row.size() : (row.empty() ? 0 : row.size() - 1);
    if (widths.size() < padded) widths.resize(padded, 0);
    for (std::size_t i = 0; i < padded; ++i)
      widths[i] = std::max(widths[i], text::RuneCount(row[i]) + kPadding);
  }
  std::string out;
  for (const auto& row : rows_) {
    for (std::size_t i = 0; i < row.size(); ++i) {
      out += row[i];
      if (i < widths.size() && (padLast_ || i + 1 < row.size())) {
        out.append(widths[i] - text::RuneCount(row[i]), ' ');
      }
    }
    out += '\n';
  }
  return out;
}

}  // namespace cli
