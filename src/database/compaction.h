// The new database: the records a run keeps, written into a fresh temporary file beside the
// data file, and that file put in the data file's place in one atomic step.
#ifndef NETDELT_DATABASE_COMPACTION_H_
#define NETDELT_DATABASE_COMPACTION_H_

#include <functional>
#include <string>
#include <vector>

#include "database/data_file.h"

// Writes every record that is not Removed, in order, into a fresh temporary file named
// `temporaryName`, and hands each Removed one to `onRemoved` as it comes. A stale plain file of
// that name is deleted first; anything else under it stops the run with error 75. The 32768th
// kept record stops the run with error 63. Gives the temporary file open, its records written.
File compactRecords(const std::vector<NodeRecord>& records, const std::string& temporaryName,
                    const std::function<void(const NodeRecord&)>& onRemoved, const char* place);

// Gives the temporary file the data file's access, pushes it to the disk, closes both files
// and renames the temporary file over the data file: at no moment is there no data file, and
// until this step the data file keeps the bytes it had before the run.
void replaceDataFile(File& copy, DataFile& data, const char* place);

#endif  // NETDELT_DATABASE_COMPACTION_H_
