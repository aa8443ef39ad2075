/*
 * Supplies the two concrete error kinds: plain text, and text that wraps a cause, which Unwrap
 * exposes so that Is and As can walk the chain.
 */
#include "pkg/errors/errors.h"

namespace errors {
namespace {

class TextError : public Detail {
 public:
  explicit TextError(std::string message) : message_(std::move(message)) {}
  std::string Message() const override { return message_; }

 private:
  std::string message_;
};

class WrapError : public Detail {
 public:
  WrapError(Error cause, std::string message) : cause_(std::move(cause)), message_(std::move(message)) {}
  std::string Message() const override { return message_; }
  // Only the wrapper's own message is returned; the cause's text appears only if the caller put it
  // in that message.
  Error Unwrap() const override { return cause_; }

 private:
  Error cause_;
  std::string message_;
};

}  // namespace

std::string Error::Message() const { return detail_ ? detail_->Message() : std::string(); }

Error Error::Unwrap() const { return detail_ ? detail_->Unwrap() : Error(); }

Error New(std::string message) { return Error(std::make_shared<TextError>(std::move(message))); }

Error Wrap(Error cause, std::string message) {
  return Error(std::make_shared<WrapError>(std::move(cause), std::move(message)));
}

bool Is(const Error& err, const Error& target) {
  // An empty target matches only an empty err, so Is with two empty errors is true.
  if (!target) return !err;
  for (Error e = err; e; e = e.Unwrap()) {
    // Identity is compared by pointer, so two New errors with the same text never match.
    if (e.detail() == target.detail()) return true;
  }
  return false;
}

}  // namespace errors
