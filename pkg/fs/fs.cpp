#include "pkg/fs/fs.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "pkg/fs/file.h"
#include "pkg/fs/path_error.h"

namespace fs {
namespace {

bool IsDir(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::pair<std::unique_ptr<F>, errors::Error> FileSystem::Create(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return {nullptr, NewPathError("open", path, errno)};
  return {std::unique_ptr<F>(std::make_unique<File>(fd, path)), errors::Error()};
}

errors::Error FileSystem::MkdirAll(const std::string& path, unsigned perm) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return {};
    return NewPathError("mkdir", path, ENOTDIR);
  }

  // Make sure the parent exists, then create path itself. The path is used as
  // given: "a//b" has the parent "a/", which is fine for the system.
  std::size_t end = path.size();
  while (end > 0 && path[end - 1] == '/') --end;
  std::size_t start = end;
  while (start > 0 && path[start - 1] != '/') --start;
  if (start > 1) {
    if (errors::Error err = MkdirAll(path.substr(0, start - 1), perm)) return err;
  }

  if (::mkdir(path.c_str(), static_cast<mode_t>(perm)) != 0) {
    int saved = errno;
    // Someone else may have made it meanwhile; that is just as good.
    if (IsDir(path)) return {};
    return NewPathError("mkdir", path, saved);
  }
  return {};
}

TempFile FileSystem::CreateTemp(const std::string& dir, const std::string& pattern) {
  std::string prefix = pattern;
  std::string suffix;
  if (std::size_t star = pattern.rfind('*'); star != std::string::npos) {
    prefix = pattern.substr(0, star);
    suffix = pattern.substr(star + 1);
  }
  std::string shown = dir + "/" + prefix + "*" + suffix;
  if (pattern.find('/') != std::string::npos) return {nullptr, "", NewPathError("createtemp", shown, EINVAL)};

  // mkostemps creates the file with 0600 and O_EXCL, retrying on name clashes.
  std::string name = dir + "/" + prefix + "XXXXXX" + suffix;
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  int fd = ::mkostemps(buf.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) return {nullptr, "", NewPathError("open", shown, errno)};
  std::string path(buf.data());
  return {std::make_unique<File>(fd, path), path, {}};
}

errors::Error FileSystem::Rename(const std::string& from, const std::string& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) return NewPathError("rename", from + " " + to, errno);
  return {};
}

errors::Error FileSystem::Remove(const std::string& path) {
  if (::unlink(path.c_str()) != 0) return NewPathError("remove", path, errno);
  return {};
}

}  // namespace fs
