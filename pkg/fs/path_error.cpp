#include "pkg/fs/path_error.h"

#include <cctype>
#include <cerrno>
#include <cstring>

namespace fs {

std::string PathError::Message() const { return Op + " " + Path + ": " + ErrnoText(Errno); }

errors::Error NewPathError(std::string op, std::string path, int errnum) {
  return errors::Error(std::make_shared<PathError>(std::move(op), std::move(path), errnum));
}

std::string ErrnoText(int errnum) {
  char buf[256];
  // GNU strerror_r: returns the text, which may or may not live in buf.
  std::string text = strerror_r(errnum, buf, sizeof buf);
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text;
}

const errors::Error& ErrInvalid() {
  static const errors::Error err = errors::New(ErrnoText(EINVAL));
  return err;
}

}  // namespace fs
