/*
 * Builds the search pattern from an optional base name and lists the files that fit it.
 */
#include "nodelist/nodelist_file.h"

#include "nodelist/file_search.h"

std::string nodelistPattern(const std::optional<std::string>& baseName) {
  return baseName ? *baseName + ".*" : std::string("nodelist.*");
}

std::vector<std::string> findNodelistFiles(const std::optional<std::string>& baseName) {
  return findMatchingFiles(nodelistPattern(baseName));
}
