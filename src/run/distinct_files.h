// The files a run reads, so that neither file it writes can turn out to be one of them under
// another name or through a link.
#ifndef NETDELT_RUN_DISTINCT_FILES_H_
#define NETDELT_RUN_DISTINCT_FILES_H_

#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "base/file.h"
#include "platform/platform.h"

struct FilesInUse {
  std::vector<platform::FileIdentity> identities;
  // Names the run will create a file under (a data file that does not exist yet), which have no
  // identity to compare.
  std::vector<std::string> names;
};

// Remembers the open file as one the run uses.
void addFileInUse(FilesInUse& files, const File& file, Place place);

// Stops the run with error 70 when `name` is the temporary file's name, one of `files.names`, or
// leads to a file the run already uses. `givenName` is the name as the command line gave it; where the directory
// holds it in another letter case, as `name`, the words show both.
void refuseFileInUse(const FilesInUse& files, const std::string& name, const std::string& givenName,
                     Place place);

// Stops the run with error 70 when the report's name, as found (`reportName`) or as given, is the
// data file's or its backup's (name.bak) in any ASCII letter case, whether or not either exists.
void refuseReportOverDataFile(const std::string& reportName, const std::string& givenName,
                              const std::string& dataFileName);

#endif  // NETDELT_RUN_DISTINCT_FILES_H_
