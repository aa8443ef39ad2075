#pragma once

#include <functional>
#include <istream>
#include <string>

#include "pkg/errors/errors.h"

namespace yaml {

// Sets one setting from (name, value text).
using SetFunc = std::function<errors::Error(const std::string& name, const std::string& value)>;

// Reads the first YAML document of in, a mapping of settings, and calls set
// with each entry's name and each of its value texts, entries in document
// order. The value texts (see resolve.h for how plain scalars are typed):
//   text (quoted, block, !!str, or plain text)  itself
//   !!binary                                    the decoded bytes
//   boolean                                     "true" / "false"
//   integer                                     exact decimal digits
//   float                                       shortest "%g"-style form
//   sequence of the above                       each element in order
// A stream with no document (empty, comments only) or whose document is null
// gives no entries. The first error of set is returned unchanged. Keys are
// passed as written, so "<<" merge keys are just unknown names.
//
// Failures, all starting "error parsing YAML config: ":
//   "yaml: line N: <problem>"  malformed YAML, a top level that is not a
//                               mapping, a key that is not a scalar, an
//                               unknown alias, nesting deeper than 64
//   "yaml: read error: <reason>"  the stream failed ("is a directory")
//   "couldn't convert %q (type %T) to string"  a null, a mapping, or a
//       sequence element that is not a non-null scalar; %T is "<nil>", "map"
//       or "sequence", %q shows the value (shortened when long).
// Anchors and aliases are resolved by sharing, never by copying, so nested
// aliases ("billion laughs") cost no more memory than the text that holds them.
errors::Error ParseEntries(std::istream& in, const SetFunc& set);

}  // namespace yaml
