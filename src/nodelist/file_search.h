// The directory search: the first file of a directory whose name fits a DOS-style pattern.
#ifndef NETDELT_NODELIST_FILE_SEARCH_H_
#define NETDELT_NODELIST_FILE_SEARCH_H_

#include <string>
#include <string_view>
#include <vector>

// True when `name` fits `pattern`. Both are split at their last "." into a name part and an
// extension part, which are matched separately: "*" stands for any run of characters, "?" for
// exactly one, and ASCII letters match either case. Names beginning with "." never fit.
bool fitsPattern(std::string_view pattern, std::string_view name);

// True when the two names are equal but for the case of ASCII letters.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

// The names, as stored, of the ordinary files in the pattern's directory (the current one when
// it names none) that fit the pattern, in the directory's own order. A directory that cannot
// be read to its end stops the run with its error number.
std::vector<std::string> findMatchingFiles(const std::string& pattern);

// The name, as stored, of the first ordinary file in the pattern's directory (the current one
// when it names none) that fits the pattern, in the directory's own order; empty when nothing
// fits. A directory that cannot be read to its end stops the run with its error number.
std::string findFirstFile(const std::string& pattern);

#endif  // NETDELT_NODELIST_FILE_SEARCH_H_
