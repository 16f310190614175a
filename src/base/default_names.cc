#include "base/default_names.h"

#include <vector>

#include "base/fatal_error.h"
#include "base/name_pattern.h"
#include "platform/platform.h"

std::string resolveDefaultName(const std::string& lowerCaseName) {
  if (platform::pathKind(lowerCaseName) != platform::PathKind::Missing) return lowerCaseName;
  std::vector<platform::DirectoryEntry> entries;
  // A listing that fails must not read as "no such file": a new empty data file beside the
  // old NETDELT.DAT would start the net's history again.
  int result = platform::listDirectory("", entries);
  if (result != 0) fatalFileError(result, "resolveDefaultName", "the current directory");
  for (const platform::DirectoryEntry& entry : entries) {
    if (sameNameIgnoringCase(entry.name, lowerCaseName)) return entry.name;
  }
  return lowerCaseName;
}
