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
  // The pieces go to the disk while the next are put together.
  startWriteBack(copy, written, size);
  written += size;
}

}  // namespace

std::uint32_t newDataFileMode(const DataFile& data) { return data.exists ? data.access.mode : 0666; }

NewDataFile writeNewDataFile(const RecordStore& records, const std::string& temporaryName,
                             Place place, std::uint32_t permissions) {
  NewDataFile made;
  made.file = createTemporaryFile(temporaryName, place, permissions);
  made.name = TemporaryName(temporaryName);
  const File& copy = made.file;
  // Each record is put together where it goes, after the piece's bytes so far: room for one
  // record past the piece, and the field's width more that putting a record together may write
  // over. Its pages are made ready in one request, as far as the records fill it.
  constexpr std::size_t kRoom = kPiece + RecordSize + TextFieldWidth;
  std::unique_ptr<unsigned char[]> out(new unsigned char[kRoom]);
  platform::prepareMemory(out.get(), std::min(kRoom, recordsIn(records) * RecordSize + TextFieldWidth));
  std::size_t filled = 0;
  std::uint64_t written = 0;
  std::int64_t kept = 0;
  const auto removed = static_cast<std::uint8_t>(NodeStatus::Removed);
  const std::uint8_t* const status = records.status.data();
  unsigned char* const piece = out.get();
  // A full piece goes to the file; the record that ran past it begins the next one.
  auto pieceFilled = [&] {
    if (filled < kPiece) return;
    writeOut(copy, written, out.get(), kPiece, place);
    filled -= kPiece;
    std::memmove(out.get(), out.get() + kPiece, filled);
  };
  // The file's records first. A run of records kept with the file's names is one copy, up to
  // the record that fills the piece, with the statuses put in after; a record with new names is
  // put together on its own. The file holds no more records than a data file may, so none of
  // them passes the limit.
  for (std::size_t record = 0; record < records.fileRecords;) {
    if (status[record] == removed) {
      ++record;
      continue;
    }
    if (const StoredRecord* names = keptNamesOf(records, record)) {
      ++kept;
      encodeKeptRecord(records, *names, status[record], piece + filled);
      filled += RecordSize;
      pieceFilled();
      ++record;
      continue;
    }
    const std::size_t most = record + (kPiece - filled + RecordSize - 1) / RecordSize;
    std::size_t end = record + 1;
    while (end < records.fileRecords && end < most && status[end] != removed && keptNamesOf(records, end) == nullptr) {
      ++end;
    }
    const std::size_t count = end - record;
    std::memcpy(piece + filled, fileRecordBytes(records, record), count * RecordSize);
    for (std::size_t k = 0; k < count; ++k) piece[filled + k * RecordSize] = status[record + k];
    kept += static_cast<std::int64_t>(count);
    filled += count * RecordSize;
    pieceFilled();
    record = end;
  }
  // Then the added ones, each within the limit.
  for (std::size_t k = 0; k < records.added.size(); ++k) {
    if (status[records.fileRecords + k] == removed) continue;
    if (!withinRecordLimit(++kept)) refuseRecordBeyondLimit(kept, place);
    encodeKeptRecord(records, records.added[k], status[records.fileRecords + k], piece + filled);
    filled += RecordSize;
    pieceFilled();
  }
  writeOut(copy, written, out.get(), filled, place);
  startWriteBackOfTheRest(copy, written);
  return made;
}
