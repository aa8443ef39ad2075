#include "pkg/cli/fold.h"

#include "pkg/text/utf8.h"

namespace cli {
namespace {

// Pairs laid out upper, lower, upper, lower...: the lower case is the one with
// the given parity.
bool inPairs(char32_t r, char32_t first, char32_t last) { return r >= first && r <= last; }

}  // namespace

char32_t FoldRune(char32_t r) {
  if (r < 0x80) return (r >= 'A' && r <= 'Z') ? r + 32 : r;

  // Characters whose case class crosses blocks.
  switch (r) {
    case 0x212A:
      return 'k';  // KELVIN SIGN
    case 0x017F:
      return 's';  // LATIN SMALL LETTER LONG S
    case 0x212B:
      return 0x00E5;  // ANGSTROM SIGN
    case 0x00B5:
      return 0x03BC;  // MICRO SIGN
    case 0x0178:
      return 0x00FF;  // Y WITH DIAERESIS
    case 0x1E9E:
      return 0x00DF;  // CAPITAL SHARP S
    case 0x2126:
      return 0x03C9;  // OHM SIGN
    case 0x03C2:
      return 0x03C3;  // final sigma
    case 0x0345:
    case 0x1FBE:
    case 0x0399:
      return 0x03B9;  // iota forms
    case 0x03D0:
    case 0x0392:
      return 0x03B2;
    case 0x03D1:
    case 0x03F4:
    case 0x0398:
      return 0x03B8;
    case 0x03D5:
    case 0x03A6:
      return 0x03C6;
    case 0x03D6:
    case 0x03A0:
      return 0x03C0;
    case 0x03F0:
    case 0x039A:
      return 0x03BA;
    case 0x03F1:
    case 0x03A1:
      return 0x03C1;
    case 0x03F5:
    case 0x0395:
      return 0x03B5;
    case 0x0386:
      return 0x03AC;
    case 0x038C:
      return 0x03CC;
    case 0x04C0:
      return 0x04CF;
    default:
      break;
  }

  // Latin-1 capitals (except the multiplication sign).
  if (r >= 0xC0 && r <= 0xDE && r != 0xD7) return r + 32;

  // Latin Extended-A: alternating capital/small pairs.
  if (inPairs(r, 0x0100, 0x012F) || inPairs(r, 0x0132, 0x0137) || inPairs(r, 0x014A, 0x0177)) {
    return r | 1;  // capitals are even
  }
  if (inPairs(r, 0x0139, 0x0148) || inPairs(r, 0x0179, 0x017E)) {
    return (r & 1) ? r + 1 : r;  // capitals are odd
  }

  // Greek.
  if (r >= 0x0388 && r <= 0x038A) return r + 37;
  if (r >= 0x038E && r <= 0x038F) return r + 63;
  if (r >= 0x0391 && r <= 0x03AB && r != 0x03A2) return r + 32;
  if (inPairs(r, 0x03D8, 0x03EF)) return r | 1;

  // Cyrillic.
  if (r >= 0x0400 && r <= 0x040F) return r + 80;
  if (r >= 0x0410 && r <= 0x042F) return r + 32;
  if (inPairs(r, 0x0460, 0x0481) || inPairs(r, 0x048A, 0x04BF) || inPairs(r, 0x04D0, 0x052F)) return r | 1;
  if (inPairs(r, 0x04C1, 0x04CE)) return (r & 1) ? r + 1 : r;

  return r;
}

bool EqualFold(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    const text::Rune ra = text::DecodeRune(a, i);
    const text::Rune rb = text::DecodeRune(b, j);
    if (ra.value != rb.value && FoldRune(ra.value) != FoldRune(rb.value)) return false;
    i += ra.size;
    j += rb.size;
  }
  return i == a.size() && j == b.size();
}

}  // namespace cli
