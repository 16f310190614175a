// One field's text in a tab-separated and in a comma-separated line.
#include "dump/field_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DumpFieldEncoding, KeepsEachRecordOnOneLine) {
  struct Case {
    std::string text;
    std::string tsv;
    std::string csv;
  };
  // In these rows TSV escapes the backslash as well as TAB, CR and LF, so a real TAB and a typed
  // backslash with t stay apart. CSV quotes a field for a comma, quote, CR or LF and doubles its
  // quotes.
  const Case cases[] = {
      {"", "", ""},
      {"Bo Tanner", "Bo Tanner", "Bo Tanner"},
      {" lead", " lead", " lead"},
      {"a\tb", "a\\tb", "a\tb"},
      {"a\\tb", "a\\\\tb", "a\\tb"},
      {"cr\r", "cr\\r", "\"cr\r\""},
      {"lf\n", "lf\\n", "\"lf\n\""},
      {"Brand, Jr", "Brand, Jr", "\"Brand, Jr\""},
      {"\"Bud\"", "\"Bud\"", "\"\"\"Bud\"\"\""},
      {"x\x01y", "x\x01y", "x\x01y"},
      {std::string("n\0l", 3), std::string("n\0l", 3), std::string("n\0l", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Both start empty because the functions append to what is there.
    std::string tsv, csv;
    appendTsvField(tsv, c.text);
    appendCsvField(csv, c.text);
    EXPECT_EQ(tsv, c.tsv);
    EXPECT_EQ(csv, c.csv);
  }
}

}  // namespace
