#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "pkg/errors/errors.h"

namespace cli {

// The two reasons a flag value is rejected, as the flag messages print them:
// "parse error" and "value out of range". Each is one distinguished value.
const errors::Error& ErrParse();
const errors::Error& ErrRange();

// The value behind a flag: reads a text into the bound variable and prints
// the variable as text (the form used for default texts in help).
class Value {
 public:
  virtual ~Value() = default;
  // Sets the variable from text; on failure returns ErrParse() or ErrRange()
  // (or a value-specific reason) and leaves the variable unchanged.
  virtual errors::Error Set(const std::string& text) = 0;
  virtual std::string String() const = 0;
  // A boolean flag written without "=value" means true and takes no argument.
  virtual bool IsBoolFlag() const { return false; }
};

// Values bound to a variable that outlives the flag set.
std::shared_ptr<Value> BoolValue(bool* p);
std::shared_ptr<Value> StringValue(std::string* p);
std::shared_ptr<Value> Int64Value(std::int64_t* p);
std::shared_ptr<Value> DurationValue(std::chrono::nanoseconds* p);

// ParseBool accepts 1 t T TRUE true True and 0 f F FALSE false False.
std::pair<bool, errors::Error> ParseBool(std::string_view text);

// ParseInt64 reads an optionally signed integer; "0x" (hex), "0b" (binary),
// "0o" or a leading "0" (octal) select the base, and single underscores may
// separate digits. Fails with ErrRange() when the number does not fit in 64
// bits, ErrParse() otherwise.
std::pair<std::int64_t, errors::Error> ParseInt64(std::string_view text);

// ParseDuration reads an optionally signed sequence of decimal numbers, each
// with an optional fraction and a unit (ns, us, µs, ms, s, m, h), such as
// "1h30m" or "-1.5s", or a bare "0". Fails with ErrParse().
std::pair<std::chrono::nanoseconds, errors::Error> ParseDuration(std::string_view text);

// FormatDuration writes hours, minutes and seconds with units, leaving out
// leading zero units ("1h30m0s", "1m0s", "45s", "1.5s", "0s"); spans under a
// second use the smallest fitting unit ("1.5ms", "2µs", "7ns").
std::string FormatDuration(std::chrono::nanoseconds d);

}  // namespace cli
