// The end of a completed run: the new report and the new data file take the old ones' names,
// durably and in an order that never loses a week's changes.
#ifndef NETDELT_RUN_PUT_IN_PLACE_H_
#define NETDELT_RUN_PUT_IN_PLACE_H_

#include "database/new_data_file.h"
#include "database/data_file.h"
#include "report/report_file.h"

// Syncs the report's copy and the data file's copy (each with its file's access), closes them
// and the data file, renames the report copy over the report and syncs its directory, then
// renames the data copy over the data file and syncs that directory. Without a data copy (a run
// that changed no record) the data file stays as it is and only the report is put in place.
// Until the report's rename every file keeps the bytes it had before the run; from it on,
// termination signals are held, so that the run finishes. A failure up to the first directory
// sync stops the run (at worst the new report stands beside the old data file, and the next run
// reports the same changes again); a failure of the last sync, with every file in place, is a
// warning.
void putInPlace(ReportFile& report, NewDataFile* copy, DataFile& data);

#endif  // NETDELT_RUN_PUT_IN_PLACE_H_
