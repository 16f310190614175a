#include "base/default_names.h"

#include <vector>

#include "base/fatal_error.h"
#include "base/name_pattern.h"
#include "platform/platform.h"

std::string resolveNameInAnyCase(const std::string& name, Place place) {
  // An empty name is refused where the file is opened (error 64), with no listing before it.
  if (name.empty()) return name;
  std::string directory, fileName;
  platform::splitDirectory(name, directory, fileName);
  if (!directory.empty()) return name;
  if (platform::pathKind(name) != platform::PathKind::Missing) return name;
  std::vector<platform::DirectoryEntry> entries;
  // A listing that fails must not read as "no such file": a new empty data file beside the
  // old NETDELT.DAT would start the net's history again.
  int result = platform::listDirectory("", entries);
  if (result != 0) fatalFileError(result, place, "the current directory");
  for (const platform::DirectoryEntry& entry : entries) {
    if (sameNameIgnoringCase(entry.name, name)) return entry.name;
  }
  return name;
}

std::string resolveDefaultName(const std::string& lowerCaseName) {
  return resolveNameInAnyCase(lowerCaseName, Place::ResolveDefaultName);
}
