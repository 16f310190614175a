#include "database/data_file.h"

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

DataFile openDataFile(const std::string& name, const char* place) {
  DataFile data;
  data.file = openFileOrStop(name, platform::OpenMode::ReadWriteCreate, place);
  data.length = fileSizeOrStop(data.file, place);
  data.access = accessOrStop(data.file, place);
  return data;
}

std::int64_t recordCount(const DataFile& data) {
  return static_cast<std::int64_t>(data.length / RecordSize);
}

std::vector<NodeRecord> readAllRecords(const DataFile& data, const char* place) {
  std::vector<unsigned char> bytes(static_cast<std::size_t>(data.length));
  std::size_t got = readAtOrStop(data.file, 0, bytes.data(), bytes.size(), place);
  // Records made up of zeros for bytes that are not there would pass for nodes.
  if (got < bytes.size()) fatalFileError(errors::UnexpectedEnd, place, data.file.name);
  std::vector<NodeRecord> records;
  std::int64_t count = recordCount(data);
  records.reserve(static_cast<std::size_t>(count));
  for (std::int64_t r = 0; r < count; ++r) records.push_back(decodeRecord(bytes.data() + r * RecordSize));
  return records;
}
