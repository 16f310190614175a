// Nodelist mode: finding the nodelist file in the current directory.
#ifndef NETDELT_NODELIST_NODELIST_FILE_H_
#define NETDELT_NODELIST_NODELIST_FILE_H_

#include <optional>
#include <string>

// The first file named `baseName`.* (NODELIST.* without a base name). Prints the "ERROR:" line
// and ends the run when there is none.
std::string findNodelistFile(const std::optional<std::string>& baseName);

#endif  // NETDELT_NODELIST_NODELIST_FILE_H_
