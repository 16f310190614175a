// The directory search: the files of a directory whose names fit a DOS-style pattern, and the
// nodelist among them.
#ifndef NETDELT_NODELIST_FILE_SEARCH_H_
#define NETDELT_NODELIST_FILE_SEARCH_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The names, as stored, of the ordinary files in the pattern's directory (the current one when
// it names none) that fit the pattern, in the directory's own order. A directory that cannot
// be read to its end stops the run with its error number.
std::vector<std::string> findMatchingFiles(const std::string& pattern);

// The name, as stored, of the first ordinary file in the pattern's directory (the current one
// when it names none) that fits the pattern, in the directory's own order; empty when nothing
// fits. A directory that cannot be read to its end stops the run with its error number.
std::string findFirstFile(const std::string& pattern);

// The pattern the nodelist is searched by: NODELIST.* without an N value, `baseName`.* for a
// base name, and `baseName` itself when it holds a "." (NODELIST.362, or OTHERLST. for the file
// with no extension), so that N can name one edition.
std::string nodelistPattern(const std::optional<std::string>& baseName);

// Every file that fits the pattern, in the directory's order; chooseEdition picks the nodelist.
std::vector<std::string> findNodelistFiles(const std::optional<std::string>& baseName);

#endif  // NETDELT_NODELIST_FILE_SEARCH_H_
