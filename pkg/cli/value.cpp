/*
 * Parses and formats the text forms of booleans, 64-bit integers and durations, and wraps each in
 * a Value bound to a caller's variable so a flag set can set and print it. Each parser returns a
 * value with an error that is empty on success, and the shared ErrParse or ErrRange otherwise.
 * Each bound value's Set parses first and writes the variable only on success.
 */
#include "pkg/cli/value.h"

#include <limits>

namespace cli {

const errors::Error& ErrParse() {
  static const errors::Error err = errors::New("parse error");
  return err;
}

const errors::Error& ErrRange() {
  static const errors::Error err = errors::New("value out of range");
  return err;
}

// ---- booleans

std::pair<bool, errors::Error> ParseBool(std::string_view text) {
  // Only these spellings are accepted; "yes", "on" or "tRuE" fail with ErrParse.
  if (text == "1" || text == "t" || text == "T" || text == "TRUE" || text == "true" || text == "True") {
    return {true, {}};
  }
  if (text == "0" || text == "f" || text == "F" || text == "FALSE" || text == "false" || text == "False") {
    return {false, {}};
  }
  return {false, ErrParse()};
}

// ---- integers

namespace {

// Setting bit 0x20 turns ASCII capitals into small letters and leaves digits unchanged.
char lower(char c) { return static_cast<char>(c | 0x20); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Underscores must sit between digits; a base prefix counts as a digit, so
// "0x_1F" is fine and "1__2", "_1" and "1_" are not.
bool underscoresOk(std::string_view s) {
  // saw records the kind of the last character: '^' for the start, '0' for a digit or prefix, '_'
  // for an underscore, '!' for anything else.
  char saw = '^';
  std::size_t i = 0;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) s.remove_prefix(1);
  bool hex = false;
  if (s.size() >= 2 && s[0] == '0' && (lower(s[1]) == 'b' || lower(s[1]) == 'o' || lower(s[1]) == 'x')) {
    i = 2;
    saw = '0';
    hex = lower(s[1]) == 'x';
  }
  for (; i < s.size(); ++i) {
    if (isDigit(s[i]) || (hex && lower(s[i]) >= 'a' && lower(s[i]) <= 'f')) {
      saw = '0';
      continue;
    }
    if (s[i] == '_') {
      if (saw != '0') return false;
      saw = '_';
      continue;
    }
    if (saw == '_') return false;
    saw = '!';
  }
  return saw != '_';
}

// Reads the magnitude with the base taken from its prefix. Overflow is
// reported as soon as it happens, before later characters are looked at.
std::pair<std::uint64_t, errors::Error> parseMagnitude(std::string_view s) {
  if (s.empty()) return {0, ErrParse()};
  const std::string_view whole = s;
  unsigned base = 10;
  // A leading 0 picks the base. 0b, 0o and 0x need at least one more character; otherwise the 0
  // itself means octal, so "017" is 15 and "0" alone parses as zero.
  if (s[0] == '0') {
    if (s.size() >= 3 && lower(s[1]) == 'b') {
      base = 2, s.remove_prefix(2);
    } else if (s.size() >= 3 && lower(s[1]) == 'o') {
      base = 8, s.remove_prefix(2);
    } else if (s.size() >= 3 && lower(s[1]) == 'x') {
      base = 16, s.remove_prefix(2);
    } else {
      base = 8, s.remove_prefix(1);
    }
  }
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  // Any n at or above cutoff would overflow when multiplied by base; for base 10 the cutoff is
  // 1844674407370955162.
  const std::uint64_t cutoff = kMax / base + 1;
  std::uint64_t n = 0;
  bool underscores = false;
  for (char c : s) {
    unsigned d;
    if (c == '_') {
      underscores = true;
      continue;
    } else if (isDigit(c)) {
      d = static_cast<unsigned>(c - '0');
    } else if (lower(c) >= 'a' && lower(c) <= 'z') {
      // Letters map to 10 through 35, so a digit beyond the base, such as "a" in decimal, fails
      // the base test below.
      d = static_cast<unsigned>(lower(c) - 'a' + 10);
    } else {
      return {0, ErrParse()};
    }
    if (d >= base) return {0, ErrParse()};
    if (n >= cutoff) return {kMax, ErrRange()};
    n *= base;
    const std::uint64_t n1 = n + d;
    if (n1 < n) return {kMax, ErrRange()};
    n = n1;
  }
  // Underscores are skipped while reading; their placement is checked on the whole magnitude text,
  // prefix included, and only when one was seen.
  if (underscores && !underscoresOk(whole)) return {0, ErrParse()};
  return {n, {}};
}

}  // namespace

std::pair<std::int64_t, errors::Error> ParseInt64(std::string_view text) {
  if (text.empty()) return {0, ErrParse()};
  bool negative = false;
  std::string_view s = text;
  if (s[0] == '+') {
    s.remove_prefix(1);
  } else if (s[0] == '-') {
    negative = true;
    s.remove_prefix(1);
  }
  auto [magnitude, err] = parseMagnitude(s);
  if (err) return {0, err};
  constexpr std::uint64_t kCutoff = std::uint64_t{1} << 63;
  // Positive values stop at 2^63 - 1, while negative ones may reach 2^63, so
  // "-9223372036854775808" parses and "9223372036854775808" is out of range.
  if (!negative && magnitude >= kCutoff) return {0, ErrRange()};
  if (negative && magnitude > kCutoff) return {0, ErrRange()};
  // Negating in unsigned arithmetic gives the two's-complement pattern, so a magnitude of 2^63
  // maps to the smallest int64 value.
  if (negative) return {static_cast<std::int64_t>(0 - magnitude), {}};
  return {static_cast<std::int64_t>(magnitude), {}};
}

// ---- durations

namespace {

constexpr std::uint64_t kLimit = std::uint64_t{1} << 63;

// Leading decimal digits; fails when the number exceeds 2^63.
bool leadingInt(std::string_view& s, std::uint64_t& x) {
  std::size_t i = 0;
  x = 0;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    // Checking both before and after the multiply keeps x from wrapping; x may equal 2^63, which a
    // negative duration needs.
    if (x > kLimit / 10) return false;
    x = x * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (x > kLimit) return false;
  }
  s.remove_prefix(i);
  return true;
}

// Digits after a decimal point; digits past what fits are dropped.
void leadingFraction(std::string_view& s, std::uint64_t& x, double& scale) {
  std::size_t i = 0;
  x = 0;
  scale = 1;
  bool overflow = false;
  for (; i < s.size() && isDigit(s[i]); ++i) {
    if (overflow) continue;
    // Digits past the point where x could exceed 2^63 are read but ignored, and scale stops
    // growing with them, so x / scale stays the fraction's value to that precision.
    if (x > (kLimit - 1) / 10) {
      overflow = true;
      continue;
    }
    const std::uint64_t y = x * 10 + static_cast<std::uint64_t>(s[i] - '0');
    if (y > kLimit) {
      overflow = true;
      continue;
    }
    x = y;
    scale *= 10;
  }
  s.remove_prefix(i);
}

std::uint64_t unitNanos(std::string_view u) {
  if (u == "ns") return 1;
  if (u == "us" || u == "\u00B5s" || u == "\u03BCs") return 1000;
  if (u == "ms") return 1000 * 1000;
  if (u == "s") return 1000 * 1000 * 1000;
  if (u == "m") return 60ULL * 1000 * 1000 * 1000;
  if (u == "h") return 3600ULL * 1000 * 1000 * 1000;
  return 0;
}

}  // namespace

std::pair<std::chrono::nanoseconds, errors::Error> ParseDuration(std::string_view text) {
  const auto fail =
      std::pair<std::chrono::nanoseconds, errors::Error>{std::chrono::nanoseconds(0), ErrParse()};
  std::string_view s = text;
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // A bare "0", signed or not, is the only number allowed without a unit.
  if (s == "0") return {std::chrono::nanoseconds(0), {}};
  if (s.empty()) return fail;
  std::uint64_t total = 0;
  while (!s.empty()) {
    if (!(s[0] == '.' || isDigit(s[0]))) return fail;
    std::uint64_t whole = 0;
    const std::size_t before = s.size();
    // leadingInt advances s past the digits, and comparing sizes tells whether any were read, so
    // ".5s" has no whole part but is still accepted.
    if (!leadingInt(s, whole)) return fail;
    const bool hasWhole = before != s.size();
    std::uint64_t fraction = 0;
    double scale = 1;
    bool hasFraction = false;
    if (!s.empty() && s[0] == '.') {
      s.remove_prefix(1);
      const std::size_t afterPoint = s.size();
      leadingFraction(s, fraction, scale);
      hasFraction = afterPoint != s.size();
    }
    if (!hasWhole && !hasFraction) return fail;
    std::size_t i = 0;
    while (i < s.size() && s[i] != '.' && !isDigit(s[i])) ++i;
    if (i == 0) return fail;  // a number without a unit
    // The unit runs up to the next digit or point, so "1h30m" reads "h", then 30 with "m"; an
    // unknown unit such as "d" fails.
    const std::uint64_t unit = unitNanos(s.substr(0, i));
    s.remove_prefix(i);
    if (unit == 0) return fail;
    if (whole > kLimit / unit) return fail;
    whole *= unit;
    if (fraction > 0) {
      // The fraction is scaled in floating point: "1.5h" gives 5 * (3600e9 / 10) = 1800e9 added to
      // 3600e9, for 5400e9 nanoseconds.
      whole +=
          static_cast<std::uint64_t>(static_cast<double>(fraction) * (static_cast<double>(unit) / scale));
      if (whole > kLimit) return fail;
    }
    total += whole;
    if (total > kLimit) return fail;
  }
  // Totals up to 2^63 are kept so that a negative result can reach the smallest value; a positive
  // one must be at most 2^63 - 1.
  if (negative) return {std::chrono::nanoseconds(static_cast<std::int64_t>(0 - total)), {}};
  if (total > kLimit - 1) return fail;
  return {std::chrono::nanoseconds(static_cast<std::int64_t>(total)), {}};
}

namespace {

// Writes the lowest prec digits of v as a fraction (without trailing zeros)
// in front of out and returns the rest of v.
std::uint64_t prependFraction(std::string& out, std::uint64_t v, int prec) {
  bool print = false;
  std::string digits;
  for (int i = 0; i < prec; ++i) {
    const auto digit = static_cast<char>(v % 10);
    print = print || digit != 0;
    // Digits are peeled off from the right, and zeros are dropped until the first non-zero one, so
    // 1500000 with prec 6 writes ".5".
    if (print) digits.insert(digits.begin(), static_cast<char>('0' + digit));
    v /= 10;
  }
  if (print) out.insert(0, "." + digits);
  return v;
}

void prependInt(std::string& out, std::uint64_t v) { out.insert(0, std::to_string(v)); }

}  // namespace

std::string FormatDuration(std::chrono::nanoseconds d) {
  const std::int64_t count = d.count();
  const bool negative = count < 0;
  std::uint64_t u = static_cast<std::uint64_t>(count);
  if (negative) u = 0 - u;
  std::string out;
  // Below one second a single unit is chosen by size: 1500000 ns gets prec 6 and unit ms, giving
  // "1.5ms".
  if (u < 1000ULL * 1000 * 1000) {
    int prec;
    if (u == 0) return "0s";
    if (u < 1000) {
      prec = 0, out = "ns";
    } else if (u < 1000 * 1000) {
      prec = 3, out = "\u00B5s";
    } else {
      prec = 6, out = "ms";
    }
    u = prependFraction(out, u, prec);
    prependInt(out, u);
  } else {
    out = "s";
    u = prependFraction(out, u, 9);
    // From one second upward the text is built right to left: 90e9 ns gives "30s", then 1 minute,
    // for "1m30s". Zero hours omit "h", but 3600e9 ns gives "1h0m0s", keeping the inner zeros.
    prependInt(out, u % 60);
    u /= 60;
    if (u > 0) {
      out.insert(0, "m");
      prependInt(out, u % 60);
      u /= 60;
      if (u > 0) {
        out.insert(0, "h");
        prependInt(out, u);
      }
    }
  }
  if (negative) out.insert(0, "-");
  return out;
}

// ---- bound values

namespace {

class boolValue : public Value {
 public:
  explicit boolValue(bool* p) : p_(p) {}
  errors::Error Set(const std::string& text) override {
    auto [v, err] = ParseBool(text);
    if (err) return err;
    *p_ = v;
    return {};
  }
  std::string String() const override { return *p_ ? "true" : "false"; }
  // Marks the value as boolean, so the parser sets it to true without reading a following
  // argument.
  bool IsBoolFlag() const override { return true; }

 private:
  bool* p_;
};

class stringValue : public Value {
 public:
  explicit stringValue(std::string* p) : p_(p) {}
  errors::Error Set(const std::string& text) override {
    *p_ = text;
    return {};
  }
  std::string String() const override { return *p_; }

 private:
  std::string* p_;
};

class int64Value : public Value {
 public:
  explicit int64Value(std::int64_t* p) : p_(p) {}
  errors::Error Set(const std::string& text) override {
    auto [v, err] = ParseInt64(text);
    if (err) return err;
    *p_ = v;
    return {};
  }
  std::string String() const override { return std::to_string(*p_); }

 private:
  std::int64_t* p_;
};

class durationValue : public Value {
 public:
  explicit durationValue(std::chrono::nanoseconds* p) : p_(p) {}
  errors::Error Set(const std::string& text) override {
    auto [v, err] = ParseDuration(text);
    if (err) return err;
    *p_ = v;
    return {};
  }
  std::string String() const override { return FormatDuration(*p_); }

 private:
  std::chrono::nanoseconds* p_;
};

}  // namespace

std::shared_ptr<Value> BoolValue(bool* p) { return std::make_shared<boolValue>(p); }
std::shared_ptr<Value> StringValue(std::string* p) { return std::make_shared<stringValue>(p); }
std::shared_ptr<Value> Int64Value(std::int64_t* p) { return std::make_shared<int64Value>(p); }
std::shared_ptr<Value> DurationValue(std::chrono::nanoseconds* p) {
  return std::make_shared<durationValue>(p);
}

}  // namespace cli
