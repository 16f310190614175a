// The data file: NodeRecords one after another, no header. Every write goes to the file at
// once, so a stop leaves every write made so far.
#ifndef NETDELT_DATABASE_DATA_FILE_H_
#define NETDELT_DATABASE_DATA_FILE_H_

#include <cstdint>
#include <string>

#include "database/node_record.h"
#include "run/file.h"

struct DataFile {
  File file;
  std::uint64_t length = 0;  // kept in step with every write; this process is the only writer
};

// Opens `name` for reading and writing, creating it empty when missing.
DataFile openDataFile(const std::string& name, const char* place = "openDataFile");

// Records in the file: its length divided by 75, rounded down.
std::int64_t recordCount(const DataFile& data);

// Record `number` (from 1); bytes past the end read as 0. Error 63 below 1.
NodeRecord readRecord(const DataFile& data, std::int64_t number);

// Writes record `number` (from 1) at once. Error 63 below 1.
void writeRecord(DataFile& data, std::int64_t number, const NodeRecord& record,
                 const char* place = "writeRecord");

// Writes the record after the last whole one, over a trailing piece if there is one.
void appendRecord(DataFile& data, const NodeRecord& record);

// Reads `count` records from record `first` on into `bytes` (75 bytes each); bytes past the end
// read as 0.
void readRecordBytes(const DataFile& data, std::int64_t first, std::int64_t count, unsigned char* bytes,
                     const char* place);

#endif  // NETDELT_DATABASE_DATA_FILE_H_
