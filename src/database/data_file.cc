#include "database/data_file.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

DataFile openDataFile(const std::string& name, Place place) {
  // Nothing is ever created or written through this name: it is read, and the new data file
  // is renamed over it at the end. What it is, is told from the name before any open, so that
  // a device (a serial line, a tape) is never opened at all.
  if (pathKindOf(name) == platform::PathKind::SymbolicLink && targetKindOf(name) == platform::PathKind::Missing) {
    fatalFileError(errors::PathNotFound, place, name, Cause::LinkLeadsNowhere);
  }
  refuseBadFileName(name, place);
  platform::PathKind kind = targetKindOf(name);
  if (kind != platform::PathKind::Missing && kind != platform::PathKind::Regular) {
    fatalFileError(errors::AccessDenied, place, name);
  }
  // The run will put a new file under the name: one it may not replace is refused now, as
  // an open for writing would be, before anything is written.
  if (int refused = platform::mayReplace(name); refused != 0) fatalFileError(refused, place, name);
  DataFile data;
  data.name = name;
  platform::FileIdentity looked;
  if (kind == platform::PathKind::Missing || !identityOfNamedFile(name, looked)) {
    // Gone between the looks is gone: a first build, and the new file takes the name.
    if (targetKindOf(name) != platform::PathKind::Missing) fatalFileError(errors::FileInUse, place, name);
    return data;
  }
  data.file = openCheckedOrStop(name, looked, place);
  data.exists = true;
  data.length = fileSizeOrStop(data.file, place);
  data.access = accessOrStop(data.file, place);
  if (data.length > 0) data.records = readAllRecords(data, place);
  return data;
}

namespace {

void refuseForeignStatus(unsigned char status, std::int64_t number, const std::string& name, Place place) {
  if (isOwnStatus(status)) return;
  FatalError stop{errors::UnusableDataFile, place, name};
  stop.cause = Cause::ForeignStatusByte;
  stop.recordNumber = number;
  stop.statusByte = status;
  throw stop;
}

}  // namespace

bool looksLikeDataFile(const std::string& name, std::int64_t& records, Place place) {
  // The file read must be the one the name led to a moment ago (a link planted in between
  // would have the run read another file's bytes).
  platform::FileIdentity looked;
  if (!identityOfNamedFile(name, looked)) return false;
  File file;
  if (!openToLookAt(name, file)) return false;
  refuseAnotherFile(file, looked, place);
  std::uint64_t length = fileSizeOrStop(file, place);
  if (length < RecordSize) return false;
  constexpr std::size_t kChunk = 65536 / RecordSize * RecordSize;
  std::vector<unsigned char> bytes(kChunk);
  const std::uint64_t whole = length / RecordSize * RecordSize;
  for (std::uint64_t offset = 0; offset < whole; offset += kChunk) {
    std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, whole - offset));
    if (readAtOrStop(file, offset, bytes.data(), size, place) < size) return false;
    for (std::size_t at = 0; at < size; at += RecordSize) {
      if (!isOwnStatus(bytes[at])) return false;
    }
  }
  records = static_cast<std::int64_t>(length / RecordSize);
  return true;
}

std::int64_t recordCount(const DataFile& data) {
  return static_cast<std::int64_t>(data.length / RecordSize);
}

namespace {

// Zeros throughout (a file allocated and never written, a disk's sectors lost) pass every status
// check: records of node 0 and NUL names.
[[noreturn]] void refuseAllZero(const DataFile& data, Place place) {
  FatalError stop{errors::UnusableDataFile, place, data.name};
  stop.cause = Cause::AllBytesZero;
  stop.bytes = static_cast<std::int64_t>(data.length);
  throw stop;
}

// Records made up of zeros for bytes that are not there would pass for nodes.
[[noreturn]] void refuseCutShort(const DataFile& data, Place place) {
  fatalFileError(errors::UnexpectedEnd, place, data.name, Cause::DataFileShort);
}

bool allZero(const unsigned char* bytes, std::size_t size) {
  return std::all_of(bytes, bytes + size, [](unsigned char b) { return b == 0; });
}

// The checks of a file of more records than a data file may hold, which is refused as a whole
// later: its records are still checked, so that some other file is refused as such. 64 KB at
// a time at offsets that are multiples of it, through one reused piece; a record may begin in
// one piece and end in the next: it is looked at once it is whole, carried to the front.
void checkRecordsInPieces(const DataFile& data, Place place) {
  constexpr std::size_t kPiece = 64 * 1024;
  std::unique_ptr<unsigned char[]> piece(new unsigned char[kPiece + RecordSize]());
  std::size_t carried = 0;
  std::int64_t number = 0;
  bool zeros = true;
  for (std::uint64_t offset = 0; offset < data.length; offset += kPiece) {
    const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, data.length - offset));
    unsigned char* into = piece.get() + carried;
    if (readAtOrStop(data.file, offset, into, size, place) < size) refuseCutShort(data, place);
    zeros = zeros && allZero(into, size);
    const std::size_t whole = (carried + size) / RecordSize;
    for (std::size_t at = 0; at < whole * RecordSize; at += RecordSize) {
      refuseForeignStatus(piece[at], number + 1 + static_cast<std::int64_t>(at / RecordSize), data.name, place);
    }
    number += static_cast<std::int64_t>(whole);
    carried = carried + size - whole * RecordSize;
    std::memmove(piece.get(), piece.get() + whole * RecordSize, carried);
  }
  if (zeros) refuseAllZero(data, place);
}

}  // namespace

RecordStore readAllRecords(const DataFile& data, Place place) {
  RecordStore records;
  if (!withinRecordLimit(recordCount(data))) {
    checkRecordsInPieces(data, place);
    return records;
  }
  // The records are read where they lie: the file's bytes are the only copy of them the run
  // keeps (mapped, they are the file's own pages).
  const auto count = static_cast<std::size_t>(recordCount(data));
  const std::size_t taken = takeFileRecords(records, holdFileBytes(data.file, data.length, place), count);
  const FileBytes& bytes = records.file;
  const bool zeros = allZero(bytes.data, bytes.size);
  // Bytes the file lost meanwhile read as zeros, which may pass for records or for a status.
  if (fileBytesLost(data.file, bytes, place)) refuseCutShort(data, place);
  if (taken < count) {
    const unsigned char status = bytes.data[taken * RecordSize];
    refuseForeignStatus(status, static_cast<std::int64_t>(taken) + 1, data.name, place);
  }
  if (zeros) refuseAllZero(data, place);
  // Room for as many new records as a data file can hold besides: the comparison appends its
  // new nodes without moving the records.
  reserveRecords(records, static_cast<std::size_t>(MaxRecords));
  return records;
}

void refuseLostRecords(const DataFile& data, const RecordStore& records, Place place) {
  if (fileBytesLost(data.file, records.file, place)) refuseCutShort(data, place);
}
