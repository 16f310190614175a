#include "run/put_in_place.h"

#include "platform/platform.h"
#include "run/previous_data_file.h"
#include "run/warnings.h"

namespace {

// The last directory sync of a run, once every file has its new name: the files are new and
// the run is done, so a failure is told, not a stop; a script that mails the report on status 0
// mails this week's.
void syncLastDirectory(const std::string& name, const std::string& placed) {
  if (platform::syncDirectoryOf(name) == 0) return;
  warn(placed + " in place, but the directory that holds " + name + " could not be synced (" +
       platform::systemReason() + "): a power loss now could undo the run");
}

}  // namespace

void putInPlace(ReportFile& report, NewDataFile* copy, DataFile& data) {
  // Both copies are on the disk before either takes a name, so that a power loss after the
  // renames finds both new files whole. The report goes first, and its rename is on the disk
  // before the data file's is made: a file system that keeps renames out of order could
  // otherwise keep the data file's and lose the report's, and the week's changes would be in no
  // report. The other way round, should the data file's rename fail or be lost, the new report
  // stands beside the old data file and the next run reports the same changes again.
  Place reportPlace = Place::ReplaceReport;
  flushText(report.out, reportPlace);
  if (report.replacesReport) setAccessOrStop(report.out.file, report.access, reportPlace);
  syncFileOrStop(report.out.file, reportPlace);
  closeFileOrStop(report.out.file, reportPlace);

  Place dataPlace = Place::ReplaceDataFile;
  if (copy) {
    // A first build with no data file before it keeps the access the copy was made with.
    if (data.exists) setAccessOrStop(copy->file, data.access, dataPlace);
    syncFileOrStop(copy->file, dataPlace);
    closeFileOrStop(copy->file, dataPlace);
  }
  closeFileOrStop(data.file, dataPlace);

  // From the first rename on the run must finish: a signal now would exit with a failure
  // although the week's report is already in place.
  platform::holdTerminationSignals();
  replaceFileOrStop(report.copyName.name, report.name, reportPlace);
  release(report.copyName);
  if (!copy) {
    syncLastDirectory(report.name, "the new report is");
    return;
  }
  syncDirectoryOrStop(report.name, reportPlace);
  keepPreviousDataFile(report, data);
  replaceFileOrStop(copy->name.name, data.name, dataPlace);
  release(copy->name);
  syncLastDirectory(data.name, "the new report and data file are");
}
