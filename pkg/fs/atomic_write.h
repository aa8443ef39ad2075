#pragma once

#include <string>
#include <string_view>

#include "pkg/errors/errors.h"
#include "pkg/fs/fs.h"

namespace fs {

// Replaces the file at path with text so that a reader, or a crash, sees
// either the old file whole or the new one whole, never a part of either:
// the text goes to a new 0600 file beside path (".<name>.tmp-*"), which is
// flushed to stable storage, closed and then renamed over path. On any
// failure the temporary file is removed and the old file is left alone.
//
// The directory must exist already. The result always has the bits 0600.
// Errors of the system name path, not the temporary file, since that is the
// file the user knows: "open /home/u/.orv/credentials: permission denied".
errors::Error WriteFileAtomic(Fs& fsys, const std::string& path, std::string_view text);

}  // namespace fs
