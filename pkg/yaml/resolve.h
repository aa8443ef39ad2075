#pragma once

#include <string>
#include <string_view>

// How a plain (unquoted, untagged) scalar is typed, by the YAML 1.1 rules
// the credentials file is read with, and the text each type gives a setting.
namespace yaml {

enum class Kind { kText, kBool, kInt, kFloat, kNull };

struct Scalar {
  Kind kind = Kind::kText;
  // The setting's text: the scalar itself for text and null, "true"/"false",
  // decimal digits, or the shortest "%g"-style form of the number.
  std::string text;
};

// Booleans: y Y yes Yes YES n N no No NO true True TRUE false False FALSE
//   on On ON off Off OFF.
// Null: ~ null Null NULL and the empty scalar.
// Integers: optional sign, then decimal digits, or "0x", "0o", "0b" or "0"
//   followed by digits of that base; single underscores between digits are
//   ignored. A leading "0" followed only by octal digits is octal ("0755" is
//   493); with an 8 or 9 among them it is decimal ("09" is 9). Integers of
//   any size are converted exactly, except that hexadecimal, octal and
//   binary ones of more than 1024 digits stay text (their conversion takes
//   quadratic time).
// Floats: optional sign, digits with a decimal point and/or an exponent
//   ("1.5", ".5", "1.", "1e5", "2.5E-3"), and .inf +.inf -.inf .nan in the
//   capitalisations .inf/.Inf/.INF and .nan/.NaN/.NAN. A number too large
//   for a double becomes an infinity.
// Everything else is text, including the base-60 forms ("1:20") and dates,
// which YAML 1.1 also types: a value such as "12:30" written plain keeps its
// text instead of silently turning into 750.
Scalar ResolvePlain(std::string_view plain);

// The shortest text that reads back as value, "%g" style: exponent form when
// the decimal exponent is below -4 or at least 6 ("1e+06", "1e-05"), plain
// otherwise ("100000", "1.5", "0.0001"); "+Inf", "-Inf", "NaN".
std::string FormatFloat(double value);

// Reads a decimal number ("12", "-1.5e3") in the "C" locale whatever the
// process's locale; overflow gives an infinity.
double ParseDecimal(const std::string& number);

}  // namespace yaml
