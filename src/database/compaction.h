// The end of every comparison run: the data file copied without its removed records, and the
// copy put in the data file's place.
#ifndef NETDELT_DATABASE_COMPACTION_H_
#define NETDELT_DATABASE_COMPACTION_H_

#include <functional>
#include <string>

#include "database/data_file.h"

// Copies every record that is not Removed, in order, into a fresh temporary file, and hands
// each Removed one to `onRemoved`. A stale plain file of the temporary name is deleted first;
// a link under that name stops the run. Ends with both files closed and the copy on disk.
void compactDataFile(DataFile& data, const std::function<void(const NodeRecord&)>& onRemoved);

// Gives the temporary file the data file's name in one atomic step: at no moment is there no
// data file.
void replaceDataFile(const std::string& dataFileName);

#endif  // NETDELT_DATABASE_COMPACTION_H_
