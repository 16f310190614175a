#include "run/distinct_files.h"

#include <algorithm>

#include "base/fatal_error.h"
#include "base/name_pattern.h"
#include "base/temporary_file.h"
#include "platform/error_numbers.h"
#include "run/previous_data_file.h"

void addFileInUse(FilesInUse& files, const File& file, Place place) {
  files.identities.push_back(identityOrStop(file, place));
}

namespace {

// The place of a stop about the file of `role`.
Place placeOf(FileRole role) { return role == FileRole::DataFile ? Place::OpenDataFile : Place::OpenReport; }

[[noreturn]] void refuse(const std::string& name, const std::string& givenName, FileRole role,
                         const char* temporaryName = kTemporaryFileName) {
  FatalError stop{errors::FileInUse, placeOf(role), name};
  stop.cause = Cause::FileOfTheRun;
  stop.role = role;
  stop.given = givenName;
  stop.other = temporaryName;
  throw stop;
}

}  // namespace

void refuseFileInUse(const FilesInUse& files, const std::string& name, const std::string& givenName,
                     FileRole role) {
  // Opening such a name would empty the nodelist or the database, or have the run's own
  // temporary files renamed over themselves. The letter case of the temporary names does not
  // count: on a file system that does not tell it apart, NETDELT.$$$ is the same file; nor do
  // the trailing dots and blanks that Windows drops.
  std::string directory, fileName;
  platform::splitDirectory(name, directory, fileName);
  fileName = platform::comparableName(fileName);
  for (const char* temporaryName : {kTemporaryFileName, kReportCopyName, kBackupCopyName}) {
    if (sameNameIgnoringCase(fileName, temporaryName)) refuse(name, givenName, role, temporaryName);
  }
  platform::FileIdentity identity;
  if (!identityOfNamedFile(name, identity)) return;
  if (std::find(files.identities.begin(), files.identities.end(), identity) != files.identities.end()) {
    refuse(name, givenName, role);
  }
}

void refuseReportOverDataFile(const std::string& reportName, const std::string& givenName,
                              const std::string& dataFileName, bool dataFileExists) {
  // A data file the run will create is that file in any letter case: on DOS and Windows it is,
  // and on a system that tells case apart it was found by its case alone. The trailing dots and
  // blanks that Windows drops do not count either.
  if (!dataFileExists) {
    std::string reportDirectory, reportFile, dataDirectory, dataFile;
    platform::splitDirectory(reportName, reportDirectory, reportFile);
    platform::splitDirectory(dataFileName, dataDirectory, dataFile);
    if (dataDirectory == reportDirectory &&
        sameNameIgnoringCase(platform::comparableName(dataFile), platform::comparableName(reportFile))) {
      refuse(reportName, givenName, FileRole::Report);
    }
  }
  // Whether or not these files exist yet: on a file system that does not tell letter case apart
  // NETDELT.DAT is netdelt.dat, and the data file's backup must outlive the report.
  std::string backup = backupNameOf(dataFileName);
  for (const std::string* name : {&reportName, &givenName}) {
    bool data = sameNameIgnoringCase(*name, dataFileName);
    if (!data && !sameNameIgnoringCase(*name, backup)) continue;
    FatalError stop{errors::FileInUse, Place::OpenReport, reportName};
    stop.cause = data ? Cause::ReportIsDataFile : Cause::ReportIsBackup;
    stop.role = FileRole::Report;
    stop.given = givenName;
    stop.other = data ? dataFileName : backup;
    throw stop;
  }
}
