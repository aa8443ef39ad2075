/*
 * Reads a file whole, opening it read-only and appending 64 KiB chunks until read reports end of
 * file, with calls interrupted by signals retried.
 */
#include "pkg/fs/read_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "pkg/fs/file.h"
#include "pkg/fs/path_error.h"

namespace fs {

std::pair<std::string, errors::Error> ReadFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {"", NewPathError("open", path, errno)};
  File file(fd, path);  // closes the descriptor on every return

  std::string data;
  char buf[64 * 1024];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A failed read drops the bytes gathered so far, so callers never see partial contents.
      return {"", NewPathError("read", path, errno)};
    }
    if (n == 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  return {std::move(data), {}};
}

}  // namespace fs
