/*
 * Types plain YAML scalars and gives their text a normal form. ResolvePlain tries null, boolean,
 * integer and float spellings in that order, and otherwise keeps the text. Integers come back as
 * exact decimal digits, with other bases converted through a limb-based big number. Floats are
 * parsed with the C locale and printed by FormatFloat in a shortest %g-like form; the reader also
 * uses both to retype an integer that carries a float tag.
 */
#include "pkg/yaml/resolve.h"

#include <locale.h>
#include <stdlib.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace yaml {
namespace {

constexpr std::string_view kTrue[] = {"y",    "Y",    "yes", "Yes", "YES", "true",
                                      "True", "TRUE", "on",  "On",  "ON"};
constexpr std::string_view kFalse[] = {"n",     "N",     "no",  "No",  "NO", "false",
                                       "False", "FALSE", "off", "Off", "OFF"};
constexpr std::string_view kNull[] = {"", "~", "null", "Null", "NULL"};
constexpr std::string_view kInf[] = {".inf", ".Inf", ".INF"};
constexpr std::string_view kNan[] = {".nan", ".NaN", ".NAN"};

// The match is exact and case-sensitive, so "tRue" matches no spelling and stays text.
template <std::size_t N>
bool OneOf(const std::string_view (&list)[N], std::string_view s) {
  for (std::string_view w : list) {
    if (w == s) return true;
  }
  return false;
}

// 99 is above every base used here, so any other character fails the base test in Digits.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// The digits of s in base, with single underscores between digits removed;
// nullopt when s is empty, holds another character, or an underscore is not
// between two digits.
std::optional<std::string> Digits(std::string_view s, int base) {
  if (s.empty()) return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '_') {
      // Underscores may only separate digits: "1_000" gives "1000", while "_1", "1_" and "1__0"
      // are rejected.
      if (i == 0 || i + 1 == s.size() || s[i - 1] == '_') return std::nullopt;
      continue;
    }
    if (DigitValue(s[i]) >= base) return std::nullopt;
    out += s[i];
  }
  return out;
}

constexpr std::size_t kMaxConvertedDigits = 1024;

// Exact decimal digits of a digit string in base, without leading zeros.
std::string ToDecimal(std::string_view digits, int base) {
  if (base == 10) {
    std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? "0" : std::string(digits.substr(first));
  }
  // Little-endian limbs of nine decimal digits.
  constexpr std::uint32_t kLimb = 1000000000;
  // Each digit multiplies the whole number by base, adds itself and carries into the next limb:
  // hex "ff" gives 15, then 15*16+15 = 255.
  std::vector<std::uint32_t> limbs{0};
  for (char c : digits) {
    std::uint64_t carry = static_cast<std::uint64_t>(DigitValue(c));
    for (std::uint32_t& limb : limbs) {
      std::uint64_t v = static_cast<std::uint64_t>(limb) * static_cast<std::uint64_t>(base) + carry;
      limb = static_cast<std::uint32_t>(v % kLimb);
      carry = v / kLimb;
    }
    if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  // The top limb is printed as it is and each lower limb is padded to nine digits, so limbs {5, 1}
  // print as "1000000005".
  std::string out = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    std::string part = std::to_string(limbs[i]);
    out += std::string(9 - part.size(), '0') + part;
  }
  return out;
}

std::optional<std::string> ResolveInt(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  std::optional<std::string> digits;
  int base = 10;
  // A prefix needs at least one character after it, so a bare "0x" goes to the decimal branch and
  // fails on the 'x'.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'o' || s[1] == 'b')) {
    base = s[1] == 'x' ? 16 : s[1] == 'o' ? 8 : 2;
    digits = Digits(s.substr(2), base);
  } else {
    digits = Digits(s, 10);
    // A leading zero with no 8 or 9 means octal, so "010" resolves to "8", while "019" gives "19"
    // and a lone "0" stays decimal.
    if (digits && digits->size() > 1 && (*digits)[0] == '0' &&
        digits->find_first_of("89") == std::string::npos) {
      base = 8;
    }
  }
  if (!digits) return std::nullopt;
  // Converting another base takes time that grows with the square of the
  // length; a value that long is no number anyone means, so it stays text.
  if (base != 10 && digits->size() > kMaxConvertedDigits) return std::nullopt;
  std::string decimal = ToDecimal(*digits, base);
  // Minus zero is written as "0".
  if (negative && decimal != "0") decimal.insert(0, "-");
  return decimal;
}

std::optional<std::string> ResolveFloat(std::string_view s) {
  if (OneOf(kNan, s)) return "NaN";
  std::string_view unsigned_part = s;
  bool negative = false;
  if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
    negative = s[0] == '-';
    unsigned_part.remove_prefix(1);
  }
  // Infinity may carry a sign. NaN is checked before the sign is removed, so "-.nan" matches
  // neither and then fails as a number.
  if (OneOf(kInf, unsigned_part)) return negative ? "-Inf" : "+Inf";

  // mantissa: digits, digits ".", digits "." digits, or "." digits;
  // then an optional exponent; a point or an exponent must be there.
  std::string_view rest = unsigned_part;
  std::size_t e = rest.find_first_of("eE");
  std::string_view mantissa = rest.substr(0, e);
  std::string exponent;
  if (e != std::string_view::npos) {
    std::string_view exp = rest.substr(e + 1);
    if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) {
      exponent = exp[0];
      exp.remove_prefix(1);
    }
    std::optional<std::string> d = Digits(exp, 10);
    if (!d || exp.find('_') != std::string_view::npos) return std::nullopt;
    exponent += *d;
  }
  std::size_t point = mantissa.find('.');
  // A point or an exponent is required, so bare digits are never a float here.
  if (point == std::string_view::npos && e == std::string_view::npos) return std::nullopt;
  std::string whole;
  std::string fraction;
  if (point == std::string_view::npos) {
    std::optional<std::string> d = Digits(mantissa, 10);
    if (!d) return std::nullopt;
    whole = *d;
  } else {
    std::string_view w = mantissa.substr(0, point);
    std::string_view f = mantissa.substr(point + 1);
    if (w.empty() && f.empty()) return std::nullopt;
    if (!w.empty()) {
      std::optional<std::string> d = Digits(w, 10);
      if (!d) return std::nullopt;
      whole = *d;
    }
    if (!f.empty()) {
      std::optional<std::string> d = Digits(f, 10);
      if (!d) return std::nullopt;
      fraction = *d;
    }
  }
  // The parts are rebuilt in a strict form for strtod: "+.5e3" becomes "0.5e3" and "7." becomes
  // "7.0", which FormatFloat prints as 500 and 7.
  std::string number =
      (negative ? "-" : "") + (whole.empty() ? "0" : whole) + "." + (fraction.empty() ? "0" : fraction);
  if (!exponent.empty()) number += "e" + exponent;
  return FormatFloat(ParseDecimal(number));
}

}  // namespace

std::string FormatFloat(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "+Inf";
  char buf[64];
  // The shortest round-trip digits in exponent form tell the decimal exponent.
  auto sci = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string scientific(buf, sci.ptr);
  // The decimal exponent is read after the 'e' of the shortest scientific form. 1234.5 gives
  // "1.2345e+03", exponent 3, so the fixed "1234.5" is returned, while 1e6 stays "1e+06".
  int exponent = std::atoi(scientific.c_str() + scientific.find('e') + 1);
  if (exponent < -4 || exponent >= 6) return scientific;
  auto fixed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return std::string(buf, fixed.ptr);
}

double ParseDecimal(const std::string& number) {
  // strtod_l rather than from_chars: it rounds overflow to an infinity.
  static locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
  // c_locale is created on the first call and then reused; its decimal point is '.' whatever the
  // process locale is.
  return strtod_l(number.c_str(), nullptr, c_locale);
}

Scalar ResolvePlain(std::string_view plain) {
  // Booleans are tried before numbers, and integers before floats, so "1" is an integer and "1.0"
  // a float.
  if (OneOf(kNull, plain)) return {Kind::kNull, std::string(plain)};
  if (OneOf(kTrue, plain)) return {Kind::kBool, "true"};
  if (OneOf(kFalse, plain)) return {Kind::kBool, "false"};
  if (std::optional<std::string> i = ResolveInt(plain)) return {Kind::kInt, *i};
  if (std::optional<std::string> f = ResolveFloat(plain)) return {Kind::kFloat, *f};
  return {Kind::kText, std::string(plain)};
}

}  // namespace yaml
