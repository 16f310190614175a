#include "database/data_file.h"

#include <algorithm>
#include <memory>

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

DataFile openDataFile(const std::string& name, Place place) {
  // Opening a dangling link would create its target, wherever it points.
  if (pathKindOf(name) == platform::PathKind::SymbolicLink && targetKindOf(name) == platform::PathKind::Missing) {
    throw FatalError{errors::PathNotFound, place, name,
                     name + " is a symbolic link that leads to no file (its target is missing, or the links form "
                            "a loop): point it at the data file, or remove it"};
  }
  DataFile data;
  data.file = openFileOrStop(name, platform::OpenMode::ReadWriteCreate, place);
  data.length = fileSizeOrStop(data.file, place);
  data.access = accessOrStop(data.file, place);
  if (data.length > 0) data.records = readAllRecords(data, place);
  return data;
}

namespace {

// Only Listed, Down and Removed (left by a run stopped between the sweep and the compaction)
// are ever written: any other byte means the file is not a data file at all (a report, a
// nodelist named by mistake), and writing over it would destroy it.
bool isOwnStatus(unsigned char status) {
  return status == static_cast<unsigned char>(NodeStatus::Listed) ||
         status == static_cast<unsigned char>(NodeStatus::Down) ||
         status == static_cast<unsigned char>(NodeStatus::Removed);
}

void refuseForeignStatus(unsigned char status, std::int64_t number, const std::string& name, Place place) {
  if (isOwnStatus(status)) return;
  throw FatalError{errors::UnusableDataFile, place, name,
                   name + " is not a data file of this program (record " + std::to_string(number) +
                       " has status byte " + std::to_string(status) + "): check the D option"};
}

}  // namespace

bool looksLikeDataFile(const std::string& name, std::int64_t& records, Place place) {
  File file;
  if (!openToLookAt(name, file)) return false;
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

RecordStore readAllRecords(const DataFile& data, Place place) {
  // 64 KB of whole records at a time, through one reused buffer: the records themselves are
  // the only copy of the file the run keeps.
  constexpr std::size_t kChunk = 65536 / RecordSize * RecordSize;
  RecordStore records;
  // A file of too many records is refused as a whole later; its records are still checked, so
  // that some other file is refused as such.
  const bool keep = recordCount(data) <= MaxRecords;
  if (keep) {
    // Room for as many new records as a data file can hold besides: the comparison appends its
    // new nodes without moving the records.
    reserveRecords(records, static_cast<std::size_t>(recordCount(data) + MaxRecords));
  }
  std::int64_t number = 0;
  const auto chunk = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, data.length));
  std::unique_ptr<unsigned char[]> bytes(new unsigned char[chunk]);
  platform::prepareMemory(bytes.get(), chunk);
  for (std::uint64_t offset = 0; offset < data.length; offset += kChunk) {
    std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, data.length - offset));
    std::size_t got = readAtOrStop(data.file, offset, bytes.get(), size, place);
    // Records made up of zeros for bytes that are not there would pass for nodes.
    if (got < size) fatalFileError(errors::UnexpectedEnd, place, data.file.name);
    const std::size_t whole = size / RecordSize;
    for (std::size_t at = 0; at < whole * RecordSize; at += RecordSize) {
      ++number;
      refuseForeignStatus(bytes[at], number, data.file.name, place);
    }
    if (keep) appendFileRecords(records, bytes.get(), whole);
  }
  return records;
}
