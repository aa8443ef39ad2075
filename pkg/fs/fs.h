#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "pkg/errors/errors.h"

// The narrow file-system seam through which the credentials file is written.
// Tests put a fake behind it to inject failures; FileSystem is the real one.
namespace fs {

// An open file.
class F {
 public:
  virtual ~F() = default;
  virtual errors::Error Close() = 0;
  // Flushes the file's data to stable storage.
  virtual errors::Error Sync() = 0;
  // Writes all of text; returns how many bytes were written before any error.
  virtual std::pair<std::size_t, errors::Error> WriteString(std::string_view text) = 0;
};

// A new temporary file, open for writing, and the path it was created at.
struct TempFile {
  std::unique_ptr<F> file;
  std::string path;
  errors::Error err;
};

class Fs {
 public:
  virtual ~Fs() = default;
  // Opens path for reading and writing, creating it with 0600 when missing and
  // cutting it to zero length when present.
  virtual std::pair<std::unique_ptr<F>, errors::Error> Create(const std::string& path) = 0;
  // Creates path and every missing parent with perm (less the umask); an
  // existing directory is success.
  virtual errors::Error MkdirAll(const std::string& path, unsigned perm) = 0;
  // Creates a new file with 0600 in dir whose name is pattern with its last
  // "*" replaced by a random string (or the random string appended when there
  // is no "*"). It never opens an existing file.
  virtual TempFile CreateTemp(const std::string& dir, const std::string& pattern) = 0;
  // Moves from to to, replacing to in one step when it exists.
  virtual errors::Error Rename(const std::string& from, const std::string& to) = 0;
  // Removes the file at path.
  virtual errors::Error Remove(const std::string& path) = 0;
};

// The operating system's file system. It has no state.
class FileSystem : public Fs {
 public:
  std::pair<std::unique_ptr<F>, errors::Error> Create(const std::string& path) override;
  errors::Error MkdirAll(const std::string& path, unsigned perm) override;
  TempFile CreateTemp(const std::string& dir, const std::string& pattern) override;
  errors::Error Rename(const std::string& from, const std::string& to) override;
  errors::Error Remove(const std::string& path) override;
};

}  // namespace fs
