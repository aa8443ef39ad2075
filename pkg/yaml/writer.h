#pragma once

#include <string>
#include <string_view>
#include <vector>

// Writes settings as a YAML block mapping that ParseEntries reads back as the
// same texts.
namespace yaml {

struct Entry {
  std::string key;  // a short name such as "token" (keys are never folded either)
  std::string value;
};

// One "key: value\n" line per entry, in order, with no document markers.
std::string WriteEntries(const std::vector<Entry>& entries);

// A text as a YAML scalar on one line, never folded:
// - not valid UTF-8: "!!binary " and its base64;
// - empty, typed by a plain reading, ours or YAML 1.1's (booleans, nulls,
//   integers, floats, base-60 numbers, dates and timestamps, "=" and "<<"), or
//   holding characters that do not print (controls, tab, CR, LF, NEL, line
//   and paragraph separators, BOM, U+FFFE/U+FFFF): double quotes, with
//   \" \\ \t \r \n and \xHH, \uHHHH, \UHHHHHHHH escapes;
// - text a plain scalar cannot carry (leading or trailing space, a first
//   character among # , [ ] { } & * ! | > ' " % @ `, a first - ? or :
//   followed by a space or alone, a start of --- or ..., ": " or a final ":",
//   " #"): single quotes, with ' doubled;
// - anything else: as it is.
std::string FormatScalar(std::string_view text);

}  // namespace yaml
