/*
 * Matches DOS-style names by cutting pattern and name at their last dot and running one wildcard
 * matcher over each pair of halves. Both halves must fit, so a star never reaches across that dot.
 */
#include "base/name_pattern.h"

namespace {

char foldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Wildcard match of one part; iterative, with the usual back-off to the last "*".
bool partFits(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (t < text.size()) {
    // Tested before the literal comparison, so a star in the pattern stays a wildcard even when
    // the text holds one too.
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || foldAscii(pattern[p]) == foldAscii(text[t]))) {
      ++p;
      ++t;
    } else if (starAt != std::string_view::npos) {
      // The last star takes one more character and matching restarts behind it: "a*bc" on "abbc"
      // fails at the second b, then fits with the star holding the first.
      p = starAt + 1;
      t = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void splitExtension(std::string_view whole, std::string_view& name, std::string_view& extension) {
  std::size_t dot = whole.rfind('.');
  if (dot == std::string_view::npos) {
    name = whole;
    // "readme" gets an empty extension, which "*" fits, so "*.*" accepts it.
    extension = {};
  } else {
    name = whole.substr(0, dot);
    extension = whole.substr(dot + 1);
  }
}

}  // namespace

bool fitsPattern(std::string_view pattern, std::string_view name) {
  if (name.empty() || name[0] == '.') return false;
  std::string_view patternName, patternExtension, nameName, nameExtension;
  splitExtension(pattern, patternName, patternExtension);
  splitExtension(name, nameName, nameExtension);
  return partFits(patternName, nameName) && partFits(patternExtension, nameExtension);
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (foldAscii(a[i]) != foldAscii(b[i])) return false;
  }
  return true;
}

