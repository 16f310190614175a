/*
 * Prefers the exact name, then the first listed entry that differs only in letter case.
 */
#include "run/default_names.h"

#include <vector>

#include "nodelist/file_search.h"
#include "platform/platform.h"

std::string resolveDefaultName(const std::string& lowerCaseName) {
  if (platform::pathKind(lowerCaseName) != platform::PathKind::Missing) return lowerCaseName;
  std::vector<platform::DirectoryEntry> entries;
  if (platform::listDirectory("", entries)) {
    for (const platform::DirectoryEntry& entry : entries) {
      if (sameNameIgnoringCase(entry.name, lowerCaseName)) return entry.name;
    }
  }
  // With no match or no listing, the caller gets its own name back.
  return lowerCaseName;
}
