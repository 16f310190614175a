#include "database/data_file.h"

#include <algorithm>
#include <cstring>

#include "platform/error_numbers.h"
#include "run/fatal_error.h"

DataFile openDataFile(const std::string& name, const char* place) {
  DataFile data;
  data.file = openFileOrStop(name, platform::OpenMode::ReadWriteCreate, place);
  data.length = fileSizeOrStop(data.file, place);
  return data;
}

std::int64_t recordCount(const DataFile& data) {
  return static_cast<std::int64_t>(data.length / RecordSize);
}

void readRecordBytes(const DataFile& data, std::int64_t first, std::int64_t count, unsigned char* bytes,
                     const char* place) {
  if (first < 1) fatalError(errors::BadRecordNumber, place);
  std::size_t size = static_cast<std::size_t>(count) * RecordSize;
  std::size_t got = 0;
  int result = platform::readAt(data.file.handle, static_cast<std::uint64_t>(first - 1) * RecordSize, bytes,
                                size, got);
  if (result != 0) fatalError(result, place);
  std::memset(bytes + got, 0, size - got);
}

NodeRecord readRecord(const DataFile& data, std::int64_t number) {
  unsigned char bytes[RecordSize];
  readRecordBytes(data, number, 1, bytes, "readRecord");
  return decodeRecord(bytes);
}

void writeRecord(DataFile& data, std::int64_t number, const NodeRecord& record, const char* place) {
  if (number < 1) fatalError(errors::BadRecordNumber, place);
  RecordBytes bytes = encodeRecord(record);
  std::uint64_t offset = static_cast<std::uint64_t>(number - 1) * RecordSize;
  int result = platform::writeAt(data.file.handle, offset, bytes.data(), bytes.size());
  if (result != 0) fatalError(result, place);
  data.length = std::max(data.length, offset + RecordSize);
}

void appendRecord(DataFile& data, const NodeRecord& record) {
  writeRecord(data, recordCount(data) + 1, record, "appendRecord");
}
