#include "pkg/fs/atomic_write.h"

#include <cerrno>

#include "pkg/fs/path_error.h"

namespace fs {
namespace {

// The system's error reworded to name the target instead of the temporary
// file; other errors pass unchanged.
errors::Error NamingTarget(const errors::Error& err, const std::string& path) {
  if (const PathError* pe = errors::As<PathError>(err)) return NewPathError(pe->Op, path, pe->Errno);
  return err;
}

}  // namespace

errors::Error WriteFileAtomic(Fs& fsys, const std::string& path, std::string_view text) {
  std::string dir = ".";
  std::string name = path;
  if (std::size_t slash = path.rfind('/'); slash != std::string::npos) {
    dir = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }

  TempFile temp = fsys.CreateTemp(dir, "." + name + ".tmp-*");
  if (temp.err) return NamingTarget(temp.err, path);
  if (!temp.file) return NewPathError("open", path, EINVAL);

  // Every failure from here on must not leave the temporary file behind.
  auto fail = [&](const errors::Error& cause) {
    if (temp.file) temp.file->Close();
    fsys.Remove(temp.path);
    return NamingTarget(cause, path);
  };

  if (errors::Error err = temp.file->WriteString(text).second) return fail(err);
  if (errors::Error err = temp.file->Sync()) return fail(err);
  errors::Error closed = temp.file->Close();
  temp.file.reset();
  if (closed) return fail(closed);
  if (errors::Error err = fsys.Rename(temp.path, path)) return fail(err);
  return {};
}

}  // namespace fs
