/*
 * Lists a directory and keeps the names that fit a pattern; the other searches here build on
 * findMatchingFiles. Nothing is sorted, so which name comes first is up to the directory listing.
 */
#include "nodelist/file_search.h"

#include <vector>

#include "base/file.h"
#include "base/name_pattern.h"
#include "platform/platform.h"

std::vector<std::string> findMatchingFiles(const std::string& pattern) {
  std::string directory, namePattern;
  platform::splitDirectory(pattern, directory, namePattern);
  std::vector<platform::DirectoryEntry> entries =
      listDirectoryOrStop(directory, directory.empty() ? "the current directory" : directory, Place::FindFirstFile);
  std::vector<std::string> names;
  for (const platform::DirectoryEntry& entry : entries) {
    // Entries that are not regular files are passed over even when their names fit.
    if (entry.regularFile && fitsPattern(namePattern, entry.name)) names.push_back(entry.name);
  }
  return names;
}

std::string findFirstFile(const std::string& pattern) {
  std::vector<std::string> names = findMatchingFiles(pattern);
  return names.empty() ? "" : names.front();
}

std::string nodelistPattern(const std::optional<std::string>& baseName) {
  if (!baseName) return "nodelist.*";
  // Without a dot "NET" becomes "NET.*"; a base name that is present but empty becomes ".*".
  return baseName->find('.') == std::string::npos ? *baseName + ".*" : *baseName;
}

std::vector<std::string> findNodelistFiles(const std::optional<std::string>& baseName) {
  return findMatchingFiles(nodelistPattern(baseName));
}
