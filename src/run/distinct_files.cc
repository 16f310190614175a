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

[[noreturn]] void refuse(const std::string& name, const std::string& givenName, Place place,
                         const char* temporaryName = kTemporaryFileName) {
  bool data = place == Place::OpenDataFile;
  std::string role = data ? "data file" : "report";
  std::string shown = givenName == name ? name : givenName + " (" + name + " here)";
  throw FatalError{errors::FileInUse, place, name,
                   "the " + role + " " + shown + " would be a file this run reads or writes otherwise (the "
                   "nodelist, MAKENL.CTL, the data file or " + temporaryName + "): name another " + role +
                   " with " + (data ? "D" : "O")};
}

}  // namespace

void refuseFileInUse(const FilesInUse& files, const std::string& name, const std::string& givenName,
                     Place place) {
  // Opening such a name would empty the nodelist or the database, or have the run's own
  // temporary files renamed over themselves. The letter case of the temporary names does not
  // count: on a file system that does not tell it apart, NETDELT.$$$ is the same file; nor do
  // the trailing dots and blanks that Windows drops.
  std::string directory, fileName;
  platform::splitDirectory(name, directory, fileName);
  fileName = platform::comparableName(fileName);
  for (const char* temporaryName : {kTemporaryFileName, kReportCopyName, kBackupCopyName}) {
    if (sameNameIgnoringCase(fileName, temporaryName)) refuse(name, givenName, place, temporaryName);
  }
  // A name the run will create a file under is that file in any letter case: on DOS and
  // Windows it is, and on a system that tells case apart it was found by its case alone.
  for (const std::string& used : files.names) {
    std::string usedDirectory, usedName;
    platform::splitDirectory(used, usedDirectory, usedName);
    if (usedDirectory == directory && sameNameIgnoringCase(platform::comparableName(usedName), fileName)) {
      refuse(name, givenName, place);
    }
  }
  platform::FileIdentity identity;
  if (!identityOfNamedFile(name, identity)) return;
  if (std::find(files.identities.begin(), files.identities.end(), identity) != files.identities.end()) {
    refuse(name, givenName, place);
  }
}

void refuseReportOverDataFile(const std::string& reportName, const std::string& givenName,
                              const std::string& dataFileName) {
  // Whether or not these files exist yet: on a file system that does not tell letter case apart
  // NETDELT.DAT is netdelt.dat, and the data file's backup must outlive the report.
  std::string backup = backupNameOf(dataFileName);
  for (const std::string* name : {&reportName, &givenName}) {
    bool data = sameNameIgnoringCase(*name, dataFileName);
    if (!data && !sameNameIgnoringCase(*name, backup)) continue;
    std::string shown = givenName == reportName ? reportName : givenName + " (" + reportName + " here)";
    throw FatalError{errors::FileInUse, Place::OpenReport, reportName,
                     "the report " + shown + " would be " + (data ? "the data file " + dataFileName
                                                                  : "the data file's backup " + backup) +
                         ": name another report with O"};
  }
}
