#include "run/distinct_files.h"

#include <algorithm>

#include "base/fatal_error.h"
#include "base/temporary_file.h"
#include "platform/error_numbers.h"

void addFileInUse(FilesInUse& files, const File& file, const char* place) {
  files.identities.push_back(identityOrStop(file, place));
}

void refuseFileInUse(const FilesInUse& files, const std::string& name, const char* place) {
  // Opening such a name would empty the nodelist or the database, or have the run's own
  // temporary file renamed over itself.
  if (name == kTemporaryFileName) fatalFileError(errors::FileInUse, place, name);
  platform::FileIdentity identity;
  if (!identityOfNamedFile(name, identity)) return;
  if (std::find(files.identities.begin(), files.identities.end(), identity) != files.identities.end()) {
    fatalFileError(errors::FileInUse, place, name);
  }
}
