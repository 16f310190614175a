#include "nodelist/number_text.h"

#include <string>

namespace {

constexpr std::int64_t kLowest = -2147483648LL;
constexpr std::int64_t kHighest = 2147483647LL;
// Any magnitude at or above this is out of range; reading stops growing there.
constexpr std::int64_t kSaturated = 1LL << 40;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 99;
}

// "&H1F", "&B101", "&O17", "&Q17", "&17": a non-negative integer of the chosen base.
bool readBasedInteger(std::string_view text, std::int32_t& value) {
  std::size_t i = 1;  // past the "&"
  int base = 8;
  if (i < text.size()) {
    char letter = text[i];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 32);
    if (letter == 'H') base = 16, ++i;
    else if (letter == 'B') base = 2, ++i;
    else if (letter == 'O' || letter == 'Q') base = 8, ++i;
  }
  std::int64_t magnitude = 0;
  for (; i < text.size() && digitValue(text[i]) < base; ++i) {
    magnitude = magnitude * base + digitValue(text[i]);
    if (magnitude >= kSaturated) magnitude = kSaturated;
  }
  if (magnitude > kHighest) return false;
  value = static_cast<std::int32_t>(magnitude);
  return true;
}

// Any number readWholeNumber reads: blanks, sign, point, exponent, rounding, other bases.
[[gnu::noinline]] bool readAnyNumber(std::string_view text, std::int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  text.remove_prefix(i);
  if (!text.empty() && text[0] == '&') return readBasedInteger(text, value);

  i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  // The significant digits, without leading zeros, and the power of ten of the last one.
  std::string digits;
  std::int64_t scale = 0;
  bool pointSeen = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !pointSeen) {
      pointSeen = true;
      continue;
    }
    if (!isDigit(c)) break;
    if (pointSeen) --scale;
    if (digits.empty() && c == '0') continue;
    digits += c;
  }

  // An exponent counts only with at least one digit; "1E" and "1E+" read as 1.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool exponentNegative = false;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponentNegative = text[j++] == '-';
    if (j < text.size() && isDigit(text[j])) {
      std::int64_t exponent = 0;
      for (; j < text.size() && isDigit(text[j]); ++j) {
        exponent = exponent * 10 + (text[j] - '0');
        if (exponent > 1000000000) exponent = 1000000000;
      }
      scale += exponentNegative ? -exponent : exponent;
    }
  }

  if (digits.empty()) {
    value = 0;
    return true;
  }

  // value = digits * 10^scale. Split into the whole part and the first dropped digit, plus
  // whether anything non-zero follows that digit.
  std::int64_t wholeDigits = static_cast<std::int64_t>(digits.size()) + scale;
  if (wholeDigits > 11) return false;  // at least 10^11
  std::int64_t whole = 0;
  for (std::int64_t k = 0; k < wholeDigits; ++k) {
    whole = whole * 10 + (k < static_cast<std::int64_t>(digits.size()) ? digits[k] - '0' : 0);
  }
  // The first digit after the point decides, with any non-zero digit behind it breaking a tie.
  // A value below 0.1 (wholeDigits < 0) has a first dropped digit of 0.
  int firstDropped = 0;
  bool restNonZero = false;
  if (wholeDigits >= 0 && wholeDigits < static_cast<std::int64_t>(digits.size())) {
    firstDropped = digits[wholeDigits] - '0';
    restNonZero = digits.find_first_not_of('0', wholeDigits + 1) != std::string::npos;
  }
  bool roundUp = firstDropped > 5 || (firstDropped == 5 && (restNonZero || whole % 2 == 1));
  if (roundUp) ++whole;
  std::int64_t signedWhole = negative ? -whole : whole;
  if (signedWhole < kLowest || signedWhole > kHighest) return false;
  value = static_cast<std::int32_t>(signedWhole);
  return true;
}

}  // namespace

bool readWholeNumber(std::string_view text, std::int32_t& value) {
  // Plain digits, as nearly every node number is written: nothing to round, and nine digits
  // always fit. The rest is read apart, so that these take a few instructions each.
  if (!text.empty() && text.size() <= 9) {
    std::int32_t plain = 0;
    std::size_t k = 0;
    while (k < text.size() && isDigit(text[k])) plain = plain * 10 + (text[k++] - '0');
    if (k == text.size()) {
      value = plain;
      return true;
    }
  }
  return readAnyNumber(text, value);
}
