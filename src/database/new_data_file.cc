#include "database/new_data_file.h"

#include <algorithm>
#include <memory>

#include "base/fatal_error.h"
#include "platform/error_numbers.h"
#include "platform/platform.h"

namespace {

// Records handed to the file in one request: 4,096 of them, 300 KB, a whole number of 4 KB
// pages, so that every piece but the last fills its pages and the sync writes no page twice.
constexpr std::size_t kCopyChunk = 4096 * RecordSize;

void writeOut(const File& copy, std::uint64_t& written, const unsigned char* bytes, std::size_t& filled, Place place) {
  if (filled == 0) return;
  writeAtOrStop(copy, written, bytes, filled, place);
  // The piece goes to the disk while the next is put together.
  startWriteBack(copy, written, filled);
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
  // Each record is put together where it goes in the chunk, with room for the last one to
  // write past its end. Its pages are made ready in one request, as far as the records fill it.
  std::unique_ptr<unsigned char[]> out(new unsigned char[kCopyChunk + TextFieldWidth]);
  platform::prepareMemory(out.get(), std::min(kCopyChunk, records.records.size() * RecordSize) + TextFieldWidth);
  std::size_t filled = 0;
  std::uint64_t written = 0;
  std::int64_t kept = 0;
  const auto removed = static_cast<std::uint8_t>(NodeStatus::Removed);
  for (std::size_t record = 0; record < records.records.size(); ++record) {
    if (records.records[record].status == removed) continue;
    refuseRecordBeyondLimit(++kept, place);
    encodeStoredRecordWithRoom(records, record, out.get() + filled);
    filled += RecordSize;
    if (filled == kCopyChunk) writeOut(copy, written, out.get(), filled, place);
  }
  writeOut(copy, written, out.get(), filled, place);
  return made;
}
