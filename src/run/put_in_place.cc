#include "run/put_in_place.h"

#include "platform/platform.h"
#include "run/previous_data_file.h"

void putInPlace(ReportFile& report, NewDataFile* copy, DataFile& data) {
  // Both copies are on the disk before either takes a name, so that a power loss after the
  // renames finds both new files whole. The report goes first: should the data file's rename
  // then fail, the new report stands beside the old data file and the next run reports the
  // same changes again; the other way round a week's report could be lost with the data file
  // already past it.
  Place reportPlace = Place::ReplaceReport;
  flushText(report.out, reportPlace);
  if (report.replacesReport) setAccessOrStop(report.out.file, report.access, reportPlace);
  syncFileOrStop(report.out.file, reportPlace);
  closeFileOrStop(report.out.file, reportPlace);

  Place dataPlace = Place::ReplaceDataFile;
  if (copy) {
    setAccessOrStop(copy->file, data.access, dataPlace);
    syncFileOrStop(copy->file, dataPlace);
    closeFileOrStop(copy->file, dataPlace);
  }
  closeFileOrStop(data.file, dataPlace);

  // From the first rename on the run must finish: a signal now would exit with a failure
  // although the week's report is already in place.
  platform::holdTerminationSignals();
  replaceFileOrStop(report.copyName.name, report.name, reportPlace);
  release(report.copyName);
  keepPreviousDataFile(report, copy, data);
  if (!copy) {
    syncDirectoryOrStop(report.name, reportPlace);
    return;
  }
  replaceFileOrStop(copy->name.name, data.file.name, dataPlace);
  release(copy->name);
  syncDirectoryOrStop(data.file.name, dataPlace);
  std::string reportDirectory, dataDirectory, name;
  platform::splitDirectory(report.name, reportDirectory, name);
  platform::splitDirectory(data.file.name, dataDirectory, name);
  if (reportDirectory != dataDirectory) syncDirectoryOrStop(report.name, reportPlace);
}
