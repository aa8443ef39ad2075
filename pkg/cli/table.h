#pragma once

#include <string>
#include <vector>

namespace cli {

// Rows of text cells aligned in columns: every column is as wide as its
// longest cell, in characters, plus two, and shorter cells are filled with
// spaces. Each row ends with a line feed.
class Table {
 public:
  // padLast: whether the last cell of a row is filled like the others; when
  // false it is written as is and takes no part in column widths.
  explicit Table(bool padLast = true) : padLast_(padLast) {}

  void AddRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
  bool Empty() const { return rows_.empty(); }
  std::string Render() const;

 private:
  bool padLast_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace cli
