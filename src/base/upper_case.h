// Letter-case folding for names and keywords: ASCII letters and seven code page 437 letters.
#ifndef NETDELT_BASE_UPPER_CASE_H_
#define NETDELT_BASE_UPPER_CASE_H_

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// The capital of one byte; bytes without a capital come back unchanged.
unsigned char upperCaseByte(unsigned char byte);

// `text` with every byte replaced by its capital; the length never changes.
std::string upperCase(std::string_view text);

// The four bytes at `text` as one number, in the order memcpy gives them.
inline std::uint32_t fourBytes(const char* text) {
  std::uint32_t value;
  std::memcpy(&value, text, 4);
  return value;
}

// The four bytes at `text` with every ASCII capital folded onto its small letter: equal to
// fourBytes("host") just when the four capitals are HOST. Setting bit 5 of each byte folds no
// other byte onto a small letter, and no code page 437 capital is an ASCII letter.
inline std::uint32_t foldedFourBytes(const char* text) { return fourBytes(text) | 0x20202020u; }

#endif  // NETDELT_BASE_UPPER_CASE_H_
