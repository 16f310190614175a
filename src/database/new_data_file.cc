#include "database/new_data_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/fatal_error.h"
#include "platform/error_numbers.h"
#include "platform/platform.h"

namespace {

// Bytes handed to the file in one request: 64 KB, sixteen whole 4 KB pages at offsets that are
// multiples of it, so that every piece but the last fills its pages and the sync writes no page
// twice. A record may begin in one piece and end in the next.
constexpr std::size_t kPiece = 64 * 1024;

void writeOut(const File& copy, std::uint64_t& written, const unsigned char* bytes, std::size_t size, Place place) {
  if (size == 0) return;
  writeAtOrStop(copy, written, bytes, size, place);
  // The piece goes to the disk while the next is put together.
  startWriteBack(copy, written, size);
  written += size;
}

// The new file's bytes, handed to it in whole pieces as they come. A run of records that begins
// a piece goes to the file from where it lies; the rest is put together in `out`.
struct PieceWriter {
  const File& copy;
  Place place;
  std::unique_ptr<unsigned char[]> out;
  std::size_t filled = 0;
  std::uint64_t written = 0;
};

void appendBytes(PieceWriter& writer, const unsigned char* bytes, std::size_t size) {
  while (size > 0) {
    if (writer.filled == 0 && size >= kPiece) {
      writeOut(writer.copy, writer.written, bytes, kPiece, writer.place);
    } else {
      const std::size_t taken = std::min(size, kPiece - writer.filled);
      std::memcpy(writer.out.get() + writer.filled, bytes, taken);
      writer.filled += taken;
      bytes += taken;
      size -= taken;
      if (writer.filled == kPiece) {
        writeOut(writer.copy, writer.written, writer.out.get(), kPiece, writer.place);
        writer.filled = 0;
      }
      continue;
    }
    bytes += kPiece;
    size -= kPiece;
  }
}

}  // namespace

std::uint32_t newDataFileMode(const DataFile& data) { return data.exists ? data.access.mode : 0666; }

NewDataFile writeNewDataFile(const FileRecords& kept, const RecordStore& added, const std::string& temporaryName,
                             Place place, std::uint32_t permissions) {
  NewDataFile made;
  made.file = createTemporaryFile(temporaryName, place, permissions);
  made.name = TemporaryName(temporaryName);
  // Room for a piece, one record past it, and the field's width more that putting an added record
  // together may write over. Its pages are made ready in one request, as far as the records fill
  // it.
  constexpr std::size_t kRoom = kPiece + RecordSize + TextFieldWidth;
  PieceWriter writer{made.file, place, std::unique_ptr<unsigned char[]>(new unsigned char[kRoom])};
  const std::size_t most = (kept.count - kept.removed + added.records.size()) * RecordSize + TextFieldWidth;
  platform::prepareMemory(writer.out.get(), std::min(kRoom, most));
  const auto removed = static_cast<std::uint8_t>(NodeStatus::Removed);
  const auto limit = static_cast<std::size_t>(MaxRecords);
  std::size_t count = 0;  // records written so far
  // The file's records that stay, a run of them at a time as they lie; a run is cut where the
  // limit falls, and the record past it stops the run.
  for (std::size_t record = 0; record < kept.count;) {
    if (kept.at(record)[0] == removed) {
      ++record;
      continue;
    }
    std::size_t end = record + 1;
    while (end < kept.count && kept.at(end)[0] != removed) ++end;
    const std::size_t taken = std::min(end - record, limit - count);
    appendBytes(writer, kept.at(record), taken * RecordSize);
    count += taken;
    if (taken < end - record) refuseRecordBeyondLimit(static_cast<std::int64_t>(count) + 1, place);
    record = end;
  }
  for (std::size_t record = 0; record < added.records.size(); ++record) {
    if (added.records[record].status == removed) continue;
    refuseRecordBeyondLimit(static_cast<std::int64_t>(++count), place);
    encodeStoredRecordWithRoom(added, record, writer.out.get() + writer.filled);
    writer.filled += RecordSize;
    if (writer.filled >= kPiece) {
      writeOut(writer.copy, writer.written, writer.out.get(), kPiece, place);
      // The record that ran past the piece begins the next one.
      writer.filled -= kPiece;
      std::memmove(writer.out.get(), writer.out.get() + kPiece, writer.filled);
    }
  }
  writeOut(writer.copy, writer.written, writer.out.get(), writer.filled, place);
  return made;
}
