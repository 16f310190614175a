#include "nodelist/nodelist_file.h"

#include "nodelist/file_search.h"
#include "run/console.h"
#include "run/fatal_error.h"

std::string findNodelistFile(const std::optional<std::string>& baseName) {
  std::string pattern = baseName ? *baseName + ".*" : std::string("nodelist.*");
  std::string name = findFirstFile(pattern);
  if (name.empty()) {
    printLine("");
    printLine("ERROR:  Nodelist file must be present in current directory!");
    endRun(1);
  }
  return name;
}
