// Nodelist mode: finding the nodelist file in the current directory.
#ifndef NETDELT_NODELIST_NODELIST_FILE_H_
#define NETDELT_NODELIST_NODELIST_FILE_H_

#include <optional>
#include <string>
#include <vector>

// The pattern the nodelist is searched by: `baseName`.*, or NODELIST.* without a base name.
std::string nodelistPattern(const std::optional<std::string>& baseName);

// Every file that fits the pattern, in the directory's order: the first one is the nodelist.
std::vector<std::string> findNodelistFiles(const std::optional<std::string>& baseName);

#endif  // NETDELT_NODELIST_NODELIST_FILE_H_
