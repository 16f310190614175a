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
};

// Remembers the open file as one the run uses.
void addFileInUse(FilesInUse& files, const File& file, Place place);

// Stops the run with error 70 when `name`, the name of the file of `role` (the data file or the
// report), is a temporary file's name or leads to a file the run already uses. `givenName` is the
// name as the command line gave it; where the directory holds it in another letter case, as
// `name`, the words show both.
void refuseFileInUse(const FilesInUse& files, const std::string& name, const std::string& givenName,
                     FileRole role);

// Stops the run with error 70 when the report's name, as found (`reportName`) or as given, is the
// data file's or its backup's (name.bak) in any ASCII letter case, whether or not either exists;
// `dataFileExists` tells whether the data file is one to create, which has no identity yet.
void refuseReportOverDataFile(const std::string& reportName, const std::string& givenName,
                              const std::string& dataFileName, bool dataFileExists);

#endif  // NETDELT_RUN_DISTINCT_FILES_H_
