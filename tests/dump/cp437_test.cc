// The code page 437 table and the UTF-8 it is written in.
#include "dump/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::string utf8Of(unsigned char byte) {
  std::string out;
  appendCp437AsUtf8(out, std::string(1, static_cast<char>(byte)));
  return out;
}

TEST(DumpCp437, ShowsBytesAsTheirCharacters) {
  struct Case {
    unsigned char byte;
    const char* utf8;
  };
  const Case cases[] = {
      {0x41, "A"}, {0x09, "\t"}, {0x01, "\x01"}, {0x7F, "\x7F"},  // ASCII and controls as they are
      {0x80, "Ç"}, {0x81, "ü"},  {0x84, "ä"},    {0x8E, "Ä"},    {0x94, "ö"}, {0x9A, "Ü"},
      {0x9E, "₧"}, {0x9F, "ƒ"},  {0xA5, "Ñ"},    {0xB0, "░"},    {0xC5, "┼"}, {0xDB, "█"},
      {0xE1, "ß"}, {0xE6, "µ"},  {0xEA, "Ω"},    {0xFB, "√"},    {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    EXPECT_EQ(utf8Of(c.byte), c.utf8);
  }
}

// A slip in the table most often repeats a neighbour or falls back on an ASCII or C1 code.
TEST(DumpCp437, UpperHalfIsDistinctCharactersAboveLatin1Controls) {
  std::set<char32_t> seen;
  for (int byte = 128; byte < 256; ++byte) {
    char32_t code = cp437ToUnicode(static_cast<unsigned char>(byte));
    EXPECT_GE(code, char32_t{0xA0}) << byte;
    EXPECT_TRUE(seen.insert(code).second) << byte;
  }
}

TEST(DumpCp437, WritesUtf8AtEachLengthBoundary) {
  struct Case {
    char32_t code;
    const char* utf8;
  };
  const Case cases[] = {
      {0x7F, "\x7F"},          {0x80, "\xC2\x80"},       {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"}, {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<unsigned>(c.code));
    std::string out;
    appendUtf8(out, c.code);
    EXPECT_EQ(out, c.utf8);
  }
}

}  // namespace
