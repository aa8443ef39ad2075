#pragma once

#include <string>

#include "pkg/fs/fs.h"

namespace fs {

// An operating-system file. It owns its descriptor and closes it when
// destroyed if Close was never called, so an early return cannot leak it.
class File : public F {
 public:
  File() = default;
  File(int fd, std::string path) : impl(fd), path(std::move(path)) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() override;

  // Every operation on a File that holds no open file returns ErrInvalid().
  errors::Error Close() override;
  errors::Error Sync() override;
  std::pair<std::size_t, errors::Error> WriteString(std::string_view text) override;

  // The open file descriptor, or -1.
  int impl = -1;
  // The name the file was opened by, for error texts.
  std::string path;
};

}  // namespace fs
