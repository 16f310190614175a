/*
 * Encodes the records that are not Removed, in order, into a buffer that is appended chunk by
 * chunk to a fresh temporary file, handed back open and still under its temporary name.
 */
#include "database/compaction.h"

#include "base/fatal_error.h"
#include "platform/error_numbers.h"
#include "platform/platform.h"

namespace {

// Records handed to the file in one request: 64 KB.
constexpr std::size_t kCopyChunk = 65536 / RecordSize * RecordSize;

void writeOut(const File& copy, std::uint64_t& written, std::vector<unsigned char>& out, Place place) {
  if (out.empty()) return;
  writeAtOrStop(copy, written, out.data(), out.size(), place);
  // The bytes written so far are also the offset of the next chunk.
  written += out.size();
  out.clear();
}

}  // namespace

NewDataFile writeNewDataFile(const std::vector<NodeRecord>& records, const std::string& temporaryName,
                             Place place, std::uint32_t permissions) {
  NewDataFile made;
  made.file = createTemporaryFile(temporaryName, place, permissions);
  // Owned only once created: a refused creation must not remove a file found there, while a later
  // stop removes this one.
  made.name = TemporaryName(temporaryName);
  const File& copy = made.file;
  std::vector<unsigned char> out;
  out.reserve(kCopyChunk);
  std::uint64_t written = 0;
  std::int64_t kept = 0;
  const auto removed = static_cast<std::uint8_t>(NodeStatus::Removed);
  for (const NodeRecord& record : records) {
    if (record.status == removed) continue;
    refuseRecordBeyondLimit(++kept, place);
    RecordBytes bytes = encodeRecord(record);
    out.insert(out.end(), bytes.begin(), bytes.end());
    // With 75-byte records a chunk is 873 of them, 65475 bytes, so the buffer never outgrows its
    // reserve.
    if (out.size() >= kCopyChunk) writeOut(copy, written, out, place);
  }
  writeOut(copy, written, out, place);
  return made;
}
