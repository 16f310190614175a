// Reading node-number texts: decimal with sign, point and exponent, "&" integers of other
// bases, rounding half to even on the exact decimal value, and the 32-bit range.
#include <gtest/gtest.h>

#include "nodelist/number_text.h"

namespace {

TEST(NumberText, ReadsEveryFormToTheNearestWholeNumber) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Reading stops at the first character that no longer fits, and what came before counts: "1 2"
  // gives 1 and "1E+" gives 1. "2.50000000000000000001" must give 3, though as a double it equals
  // 2.5, which goes to the even 2.
  const std::vector<Case> cases = {
      {"12", 12}, {" 12", 12}, {"12 ", 12}, {"12a", 12}, {"+12", 12}, {"1 2", 1}, {"x12", 0},
      {"", 0}, {"-", 0}, {".", 0}, {"\t\n 7", 7}, {"- 5", 0}, {"007", 7}, {"-3", -3},
      {"12.5", 12}, {"13.5", 14}, {"-2.5", -2}, {"2.5", 2}, {"3.5", 4}, {"0.5", 0}, {"1.5", 2},
      {"2.50000000000000000001", 3}, {"2.49999999999999999999", 2}, {".5", 0}, {".51", 1}, {"5.", 5},
      {"1.2.3", 1}, {"-0.4", 0}, {"-0.6", -1},
      {"1E2", 100}, {"1e2", 100}, {"1D2", 100}, {"1d+2", 100}, {"15E-1", 2}, {"25E-1", 2}, {"1E", 1},
      {"1E+", 1}, {"1E-", 1}, {"1Ex", 1}, {"1e-999", 0}, {"0E999999", 0}, {"0.000000000000001E15", 1},
      {"&H10", 16}, {"&hff", 255}, {"&HFFFF", 65535}, {"&hFfFf", 65535}, {"&B101", 5}, {"&O17", 15},
      {"&Q17", 15}, {"&17", 15}, {"&8", 0}, {"&", 0}, {"&H", 0}, {"&HG", 0}, {" &H1F,", 31}, {"-&H10", 0},
      {"&H7FFFFFFF", 2147483647}, {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
      {"2147483647.4", 2147483647}, {"-2147483648.5", -2147483647 - 1}, {"32768", 32768},
      {"65535.5", 65536}, {"3276.75E1", 32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects -999, so a reader that returns true without storing a value is caught, even
    // where 0 is the answer.
    std::int32_t value = -999;
    ASSERT_TRUE(readWholeNumber(c.text, value));
    EXPECT_EQ(value, c.value);
  }
}

// The range applies to the rounded value: 2147483647.5 goes to the even 2147483648 and is refused,
// while 2147483647.4 is read. "&H80000000" must be refused too, not wrapped round to a negative
// number.
TEST(NumberText, RefusesWholeNumbersOutsideThirtyTwoBits) {
  for (const char* text : {"2147483648", "-2147483649", "2147483647.5", "1E999", "-1E10", "&H80000000",
                           "&HFFFFFFFFFFFFFFFFFFFF", "99999999999999999999999", "1E999999999999999999"}) {
    SCOPED_TRACE(text);
    std::int32_t value = 0;
    EXPECT_FALSE(readWholeNumber(text, value));
  }
}

}  // namespace
