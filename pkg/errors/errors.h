#pragma once

#include <memory>
#include <string>

// Errors are values returned beside results; an empty Error means success.
// An error carries its text and may wrap a cause; kinds of errors that carry
// more (a response body, a decoded model) derive from errors::Detail and are
// recovered with errors::As.
namespace errors {

class Detail;

class Error {
 public:
  Error() = default;
  explicit Error(std::shared_ptr<const Detail> detail) : detail_(std::move(detail)) {}

  // True when this holds an error.
  explicit operator bool() const { return detail_ != nullptr; }
  bool ok() const { return detail_ == nullptr; }

  // The error's text; empty for no error.
  std::string Message() const;
  // The wrapped cause, or no error.
  Error Unwrap() const;

  const Detail* detail() const { return detail_.get(); }

 private:
  std::shared_ptr<const Detail> detail_;
};

class Detail {
 public:
  virtual ~Detail() = default;
  virtual std::string Message() const = 0;
  virtual Error Unwrap() const { return {}; }
};

// A plain error with the given text.
Error New(std::string message);
// An error with its own full text that wraps cause (Is and As see through it).
Error Wrap(Error cause, std::string message);

// Whether err is target, or wraps it. Identity, not text, decides.
bool Is(const Error& err, const Error& target);

// The first detail of kind T in err's chain, or nullptr.
template <class T>
const T* As(const Error& err) {
  for (Error e = err; e; e = e.Unwrap()) {
    if (const T* t = dynamic_cast<const T*>(e.detail())) return t;
  }
  return nullptr;
}

}  // namespace errors
