#include "run/previous_data_file.h"

#include "base/file.h"
#include "base/second_name.h"
#include "run/warnings.h"

std::string backupNameOf(const std::string& dataFileName) { return dataFileName + ".bak"; }

void keepPreviousDataFile(const ReportFile& report, const DataFile& data) {
  // A run that only drops a trailing piece shorter than a record writes a new data file with
  // the same records: the backup of the last real change stays.
  if (data.length == 0 || report.nodeLines == 0) return;
  const std::string& name = data.name;
  std::string backup = backupNameOf(name);
  if (pathKindOf(backup) == platform::PathKind::Directory) {
    warn(backup + " is a directory: " + name + " as it was before this run is kept nowhere");
    return;
  }
  // A backup name that already leads to the data file (a data file that is a link to it) holds
  // the bytes to keep; deleting it would lose them.
  platform::FileIdentity dataIdentity, backupIdentity;
  if (identityOfNamedFile(name, dataIdentity) && identityOfNamedFile(backup, backupIdentity) &&
      dataIdentity == backupIdentity) {
    return;
  }
  SecondName kept = giveSecondName(name, backup, data.access);
  if (kept.error != 0) {
    warn(name + " as it was before this run could not be kept as " + backup + " (" + kept.reason +
         "): the run went on without it");
  }
}
