/*
 * Supplies random bytes, identifiers, tokens, digests and comparisons for the emulator's
 * credentials. Every random value comes through FillRandom, which reads the kernel source until
 * the buffer is full or aborts the process. Hex turns bytes into lower-case digits for each
 * textual result.
 */
#include "cmd/omx-emulator/secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace emulator {
namespace {

// getrandom may return fewer bytes than asked, so the loop continues from done; an interrupted
// call is retried.
void FillRandom(unsigned char* out, std::size_t n) {
  std::size_t done = 0;
  while (done < n) {
    ssize_t got = getrandom(out + done, n - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Without a random source no safe token can be made; running on would
      // hand out guessable credentials.
      std::perror("omx-emulator: getrandom");
      std::abort();
    }
    done += static_cast<std::size_t>(got);
  }
}

std::string Hex(const unsigned char* data, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (std::size_t i = 0; i < n; ++i) {
    // High nibble first, so the byte 0xA5 becomes "a5".
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0x0f];
  }
  return out;
}

}  // namespace

std::string RandomHex(std::size_t n) {
  std::string bytes(n, '\0');
  FillRandom(reinterpret_cast<unsigned char*>(bytes.data()), n);
  return Hex(reinterpret_cast<const unsigned char*>(bytes.data()), n);
}

std::string NewUuid() {
  unsigned char b[16];
  FillRandom(b, sizeof b);
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 4122 variant
  // With those bits set, hex digit 12 is always '4' and hex digit 16 is one of 8, 9, a or b.
  const std::string h = Hex(b, sizeof b);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" +
         h.substr(20);
}

std::uint32_t RandomNumber(std::uint32_t lo, std::uint32_t hi) {
  const std::uint64_t span = static_cast<std::uint64_t>(hi) - lo + 1;
  // Rejection sampling keeps every value equally likely.
  const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
  for (;;) {
    std::uint32_t v;
    FillRandom(reinterpret_cast<unsigned char*>(&v), sizeof v);
    if (v < limit) return lo + static_cast<std::uint32_t>(v % span);
  }
}

// 24 random bytes give the 48 hex digits after the prefix.
std::string NewToken(std::string_view prefix) { return std::string(prefix) + RandomHex(24); }

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    std::fputs("omx-emulator: SHA-256 is not available\n", stderr);
    std::abort();
  }
  return Hex(digest, size);
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Equal empty strings return here, before CRYPTO_memcmp sees data pointers that may be null.
  if (a.empty()) return true;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace emulator
