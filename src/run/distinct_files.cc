#include "run/distinct_files.h"

#include <algorithm>

#include "platform/error_numbers.h"
#include "base/fatal_error.h"
#include "base/temporary_file.h"

void addFileInUse(FilesInUse& files, const File& file, const char* place) {
  platform::FileIdentity identity;
  int result = platform::identityOfOpenFile(file.handle, identity);
  if (result != 0) fatalFileError(result, place, file.name);
  files.identities.push_back(identity);
}

void refuseFileInUse(const FilesInUse& files, const std::string& name, const char* place) {
  // Opening such a name would empty the nodelist or the database, or have the run's own
  // temporary file renamed over itself.
  if (name == kTemporaryFileName) fatalFileError(errors::FileInUse, place, name);
  platform::FileIdentity identity;
  if (!platform::identityOfName(name, identity)) return;
  if (std::find(files.identities.begin(), files.identities.end(), identity) != files.identities.end()) {
    fatalFileError(errors::FileInUse, place, name);
  }
}
