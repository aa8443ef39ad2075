#include "pkg/fs/file.h"

#include <unistd.h>

#include <cerrno>

#include "pkg/fs/path_error.h"

namespace fs {

File::~File() {
  if (impl >= 0) ::close(impl);
}

errors::Error File::Close() {
  if (impl < 0) return ErrInvalid();
  int fd = impl;
  impl = -1;
  // The descriptor is gone even when close reports an error, so it is never
  // closed twice.
  if (::close(fd) != 0) return NewPathError("close", path, errno);
  return {};
}

errors::Error File::Sync() {
  if (impl < 0) return ErrInvalid();
  while (::fsync(impl) != 0) {
    if (errno != EINTR) return NewPathError("sync", path, errno);
  }
  return {};
}

std::pair<std::size_t, errors::Error> File::WriteString(std::string_view text) {
  if (impl < 0) return {0, ErrInvalid()};
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(impl, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {done, NewPathError("write", path, errno)};
    }
    // A regular file never takes zero bytes of a non-empty write; guard
    // against looping forever on anything else.
    if (n == 0) return {done, errors::New("write " + path + ": short write")};
    done += static_cast<std::size_t>(n);
  }
  return {done, {}};
}

}  // namespace fs
