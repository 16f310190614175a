// Letter-case folding for names and keywords: ASCII letters and seven code page 437 letters.
#ifndef NETDELT_BASE_UPPER_CASE_H_
#define NETDELT_BASE_UPPER_CASE_H_

#include <string>
#include <string_view>

// The capital of one byte; bytes without a capital come back unchanged.
unsigned char upperCaseByte(unsigned char byte);

// `text` with every byte replaced by its capital; the length never changes.
std::string upperCase(std::string_view text);

#endif  // NETDELT_BASE_UPPER_CASE_H_
