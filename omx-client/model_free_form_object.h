#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace omx {

struct JSONMember;

// Any JSON value. Only the member matching `kind` is meaningful. Numbers are kept as
// doubles, as a generic JSON decoder does; nothing in the program reads them.
struct JSONValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JSONValue> array;
  // Object members; the reader leaves them sorted by key with each key once.
  std::vector<JSONMember> object;

  bool operator==(const JSONValue&) const = default;
};

struct JSONMember {
  std::string key;
  JSONValue value;

  bool operator==(const JSONMember&) const = default;
};

// The success body of the three deletion endpoints: a JSON object of anything. Absent
// until an object has been read (an empty or null body leaves it absent); written out
// as null when absent, otherwise as an object with its keys in ascending order.
using FreeFormObject = std::optional<std::map<std::string, JSONValue>>;

}  // namespace omx
