#pragma once

#include <string>

#include "pkg/errors/errors.h"

// Operating-system failures, worded the way users of this program see them:
// "<operation> <path>: <reason>", the reason in lower case
// ("open /home/u/.orv/credentials: permission denied").
namespace fs {

// A failed operation on a path; kept as a kind so that callers can look at
// the error number (errors::As<fs::PathError>) instead of parsing text.
class PathError : public errors::Detail {
 public:
  PathError(std::string op, std::string path, int errnum)
      : Op(std::move(op)), Path(std::move(path)), Errno(errnum) {}
  std::string Message() const override;

  std::string Op;
  std::string Path;
  int Errno;
};

errors::Error NewPathError(std::string op, std::string path, int errnum);

// The reason text for an error number: the C library's text with its first
// letter in lower case ("no such file or directory", "is a directory").
std::string ErrnoText(int errnum);

// The error for an operation on a file that is not open: "invalid argument".
// Always the same value, so errors::Is can recognise it.
const errors::Error& ErrInvalid();

}  // namespace fs
