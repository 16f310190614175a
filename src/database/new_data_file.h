// The new database: the records a run keeps, written into a fresh temporary file beside the
// data file. The run layer later puts it in the data file's place in one atomic step.
#ifndef NETDELT_DATABASE_NEW_DATA_FILE_H_
#define NETDELT_DATABASE_NEW_DATA_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "base/temporary_file.h"
#include "database/data_file.h"

// The temporary file that holds the new data file; removed unless it is put in place.
struct NewDataFile {
  TemporaryName name;
  File file;  // closed before `name` removes the file
};

// The permission bits the new data file is made with: the data file's, or for a first build
// with no file before it those of any new file.
std::uint32_t newDataFileMode(const DataFile& data);

// Writes every record that is not Removed, in order, into a fresh temporary file named
// `temporaryName`, made with `permissions` (the data file's). A stale plain file of that name
// is deleted first; anything else under it stops the run with error 75. The 32768th kept
// record stops the run with error 63.
NewDataFile writeNewDataFile(const RecordStore& records, const std::string& temporaryName,
                             Place place, std::uint32_t permissions);

#endif  // NETDELT_DATABASE_NEW_DATA_FILE_H_
