// The data file as it was before a run that changes it, kept beside it under its name with
// ".bak" appended, so that a run on the wrong net (a mistyped zone:net) can be undone by hand.
// The program itself never reads it.
#ifndef NETDELT_RUN_PREVIOUS_DATA_FILE_H_
#define NETDELT_RUN_PREVIOUS_DATA_FILE_H_

#include <string>

#include "database/data_file.h"
#include "report/report_file.h"

// The name the data file `dataFileName` is kept under before a run replaces it.
std::string backupNameOf(const std::string& dataFileName);

// Called once the report has taken its name (and that is synced) and before the new data file
// takes the data file's: when the run replaces records of a data file that holds any (its
// report has a node line), the data file gets its backup name as a hard link (or, where the
// file system keeps none, a synced copy). A first build, or a run without a node line, leaves
// any backup as it was; a run without a new data file never calls it. A backup name that is a directory, or a
// link and copy that fail, give a warning and no backup; the run goes on.
void keepPreviousDataFile(const ReportFile& report, const DataFile& data);

#endif  // NETDELT_RUN_PREVIOUS_DATA_FILE_H_
