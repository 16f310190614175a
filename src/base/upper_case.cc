/*
 * Folds case byte by byte through fixed ranges and cases, independent of the locale.
 */
#include "base/upper_case.h"

unsigned char upperCaseByte(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') return static_cast<unsigned char>(byte - 32);
  // Code page 437: a-umlaut, o-umlaut, u-umlaut, e-acute, n-tilde, a-ring, c-cedilla.
  switch (byte) {
    case 132: return 142;
    case 148: return 153;
    case 129: return 154;
    case 130: return 144;
    case 164: return 165;
    case 134: return 143;
    case 135: return 128;
    default: return byte;
  }
}

std::string upperCase(std::string_view text) {
  std::string result(text);
  // Where char is signed, bytes from 128 up are negative; the cast makes them match the cases
  // above.
  for (char& c : result) c = static_cast<char>(upperCaseByte(static_cast<unsigned char>(c)));
  return result;
}
