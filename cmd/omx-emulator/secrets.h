#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Randomness and secret handling. Tokens are drawn from the kernel's random
// source and only their SHA-256 digests are kept, so neither memory dumps nor
// the state file give a usable token away.
namespace emulator {

// n random bytes from the kernel's random source, as 2n lower-case hex digits.
std::string RandomHex(std::size_t n);
// A random (version 4) UUID in its usual 8-4-4-4-12 text form.
std::string NewUuid();
// A random number in [lo, hi].
std::uint32_t RandomNumber(std::uint32_t lo, std::uint32_t hi);

// A new token: prefix followed by 48 random hex digits.
std::string NewToken(std::string_view prefix);

// The SHA-256 digest of text as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view text);

// Whether a and b are equal, taking time that depends on their lengths only,
// never on where they differ.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace emulator
