#include "database/new_data_file.h"

#include "base/fatal_error.h"
#include "platform/error_numbers.h"
#include "platform/platform.h"

namespace {

// Records handed to the file in one request: 64 KB.
constexpr std::size_t kCopyChunk = 65536 / RecordSize * RecordSize;

void writeOut(const File& copy, std::uint64_t& written, const unsigned char* bytes, std::size_t& filled, Place place) {
  if (filled == 0) return;
  writeAtOrStop(copy, written, bytes, filled, place);
  written += filled;
  filled = 0;
}

}  // namespace

NewDataFile writeNewDataFile(const RecordStore& records, const std::string& temporaryName,
                             Place place, std::uint32_t permissions) {
  NewDataFile made;
  made.file = createTemporaryFile(temporaryName, place, permissions);
  made.name = TemporaryName(temporaryName);
  const File& copy = made.file;
  // Each record is put together where it goes in the chunk.
  std::vector<unsigned char> out(kCopyChunk);
  std::size_t filled = 0;
  std::uint64_t written = 0;
  std::int64_t kept = 0;
  const auto removed = static_cast<std::uint8_t>(NodeStatus::Removed);
  for (std::size_t record = 0; record < records.records.size(); ++record) {
    if (records.records[record].status == removed) continue;
    refuseRecordBeyondLimit(++kept, place);
    encodeStoredRecord(records, record, out.data() + filled);
    filled += RecordSize;
    if (filled == kCopyChunk) writeOut(copy, written, out.data(), filled, place);
  }
  writeOut(copy, written, out.data(), filled, place);
  return made;
}
