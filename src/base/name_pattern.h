// File names compared the DOS way: patterns with "*" and "?", and letter case that does not count.
#ifndef NETDELT_BASE_NAME_PATTERN_H_
#define NETDELT_BASE_NAME_PATTERN_H_

#include <string_view>

// True when `name` fits `pattern`. Both are split at their last "." into a name part and an
// extension part, which are matched separately: "*" stands for any run of characters, "?" for
// exactly one, and ASCII letters match either case. Names beginning with "." never fit.
bool fitsPattern(std::string_view pattern, std::string_view name);

// True when the two names are equal but for the case of ASCII letters.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

#endif  // NETDELT_BASE_NAME_PATTERN_H_
