#pragma once

// Values fixed when the program is built.
namespace build_info {
// Short id of the source commit, or "unknown" outside a git checkout.
extern const char* const kCommit;
}  // namespace build_info
