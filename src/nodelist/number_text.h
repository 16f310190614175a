// Reading a number the way the nodelist's node-number field is read: a decimal with sign,
// point and exponent, or an "&" integer in another base, brought to the nearest whole number.
#ifndef NETDELT_NODELIST_NUMBER_TEXT_H_
#define NETDELT_NODELIST_NUMBER_TEXT_H_

#include <cstdint>
#include <string_view>

// Reads the number at the start of `text` (leading blanks, tabs and line feeds skipped; reading
// stops at the first character that does not fit; no digits read as 0) and rounds it half to
// even. Works on the exact decimal value of the digits. Returns false when the whole number
// lies outside the signed 32-bit range.
bool readWholeNumber(std::string_view text, std::int32_t& value);

#endif  // NETDELT_NODELIST_NUMBER_TEXT_H_
