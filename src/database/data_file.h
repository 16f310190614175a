// The data file: NodeRecords one after another, no header. A run reads it once, whole, and
// never writes it in place: the new database goes into a temporary file that takes the data
// file's name at the very end, so a run that does not complete leaves it as it was.
#ifndef NETDELT_DATABASE_DATA_FILE_H_
#define NETDELT_DATABASE_DATA_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "base/file.h"
#include "database/node_record.h"
#include "database/record_store.h"
#include "platform/platform.h"

struct DataFile {
  std::string name;              // as the run names it; the new data file takes this name
  bool exists = false;           // false: no file had the name, and `file` is not open
  File file;                     // open for reading only
  std::uint64_t length = 0;      // in bytes, when it was opened (0 when there was none)
  platform::FileAccess access;   // handed on to the file that replaces it
  // Its whole records, read where they lie from the open on; empty when it holds more than a
  // data file may (the node index refuses it then).
  RecordStore records;
};

// Opens `name` for reading and reads its records; a name that does not exist gives a DataFile
// of length 0 and no file: nothing is created, the new data file takes the name at the end of
// the run. A symbolic link that leads to no file stops the run with error 76; a name that leads
// to anything but a plain file (a device, a pipe, a socket, a directory) with error 75, told
// from its kind before any open; a file the run could not replace (read-only, on a
// write-protected medium) with the error an open for writing would give; a file that is no
// longer the one looked at when it is opened (another file put under the name in between) with
// error 70; a record whose status byte this program never writes, or a file of nothing but zero
// bytes, with error 9 (the file is some other file).
DataFile openDataFile(const std::string& name, Place place = Place::OpenDataFile);

// True when `name` is a plain file (links followed) of at least one whole record whose every
// whole record has a status byte this program writes: a data file, as far as can be told.
// `records` is then its number of whole records.
// A read that fails stops the run at `place`, and so does a file that is not the one the name led
// to when looked at (error 70).
bool looksLikeDataFile(const std::string& name, std::int64_t& records, Place place);

// Whole records in the file: its length divided by 75, rounded down.
std::int64_t recordCount(const DataFile& data);

// Every whole record of the file, read where it lies (none kept beyond MaxRecords; such a file
// is still checked, in 64 KB pieces). A file that gives fewer bytes than its length (it shrank
// meanwhile) stops the run with error 62, a record with a status byte other than 0, 2 or 255, or
// a file whose every byte is zero, with error 9.
RecordStore readAllRecords(const DataFile& data, Place place);

// Stops the run with error 62, as readAllRecords does, when the records read where they lie
// were not all the file's: another program cut the file short while the run read them. Called
// once the run has read them for the last time, before anything is put in place.
void refuseLostRecords(const DataFile& data, const RecordStore& records, Place place = Place::OpenDataFile);

#endif  // NETDELT_DATABASE_DATA_FILE_H_
