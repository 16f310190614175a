#include "database/record_store.h"

#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace {

// The added names past which the file's pages are spared (see takeFileRecords).
constexpr std::size_t kSpareFileAbove = 32 * 1024;

// How many bytes of pages to ask for, beyond the `prepared` bytes that have them, when `missing`
// more are needed: as many again as are there, from 16 KB up to 64 KB, so that a small net's
// run asks for few pages it never fills, and a large one few requests and never more than 64 KB
// of pages it may not fill (they count in the run's peak of memory).
std::size_t stretchAfter(std::size_t prepared, std::size_t missing) {
  constexpr std::size_t kLeast = 16 * 1024;
  constexpr std::size_t kMost = 64 * 1024;
  return std::max(missing, std::clamp(prepared, kLeast, kMost));
}

// Makes sure the room for `more` further added records after the last has its pages.
void prepareRecords(RecordStore& store, std::size_t more) {
  std::vector<StoredRecord>& records = store.added;
  const std::size_t needed = records.size() + more;
  if (needed <= store.preparedRecords || store.preparedRecords >= records.capacity()) return;
  const std::size_t stretch =
      stretchAfter(store.preparedRecords * sizeof(StoredRecord), (needed - store.preparedRecords) * sizeof(StoredRecord));
  const std::size_t count = std::min(stretch / sizeof(StoredRecord), records.capacity() - store.preparedRecords);
  platform::prepareMemory(records.data() + store.preparedRecords, count * sizeof(StoredRecord));
  store.preparedRecords += count;
}

// Makes room for the names of `count` more records, with their pages.
void prepareNames(RecordStore& store, std::size_t count) {
  const std::size_t needed = store.namesUsed + count * kNamesRoom;
  if (needed > store.namesRoom) {
    // More changed names than the room was reserved for: the names move to twice the room.
    const std::size_t room = std::max(2 * store.namesRoom, needed);
    std::unique_ptr<char[]> moved(new char[room]);
    // With the rest of the last name's field, which encodeKeptRecord reads.
    const std::size_t kept = std::min(store.namesUsed + TextFieldWidth, store.namesRoom);
    if (kept > 0) std::memcpy(moved.get(), store.names.get(), kept);
    store.names = std::move(moved);
    store.namesRoom = room;
    store.preparedNames = store.namesUsed;
  }
  if (needed <= store.preparedNames) return;
  const std::size_t bytes =
      std::min(stretchAfter(store.preparedNames, needed - store.preparedNames), store.namesRoom - store.preparedNames);
  platform::prepareMemory(store.names.get() + store.preparedNames, bytes);
  store.preparedNames += bytes;
}

// Puts the two fields' names after the rest, in room prepareNames made, and points the record
// at them. Each field is copied whole (a fixed size costs a few moves), and the next name
// begins after its length.
void placeNames(RecordStore& store, StoredRecord& stored, const char* sysop, const char* town) {
  std::string_view sysopName = fieldView(sysop);
  std::string_view townName = fieldView(town);
  stored.namesAt = static_cast<std::uint32_t>(store.namesUsed);
  stored.sysopLength = static_cast<std::uint8_t>(sysopName.size());
  stored.townLength = static_cast<std::uint8_t>(townName.size());
  char* at = store.names.get() + store.namesUsed;
  std::memcpy(at, town, TextFieldWidth);
  at[townName.size()] = ',';
  std::memcpy(at + townName.size() + 1, sysop, TextFieldWidth);
  store.namesUsed += townName.size() + 1 + sysopName.size();
}

}  // namespace

void reserveRecords(RecordStore& store, std::size_t count) {
  store.added.reserve(count);
  store.status.reserve(store.status.size() + count);
  // Both whole fields of every record: the names are shorter, which leaves room for the names
  // a run changes. They move to larger room if ever it is not enough.
  store.namesRoom = count * kNamesRoom + kNamesRoom;
  store.names.reset(new char[store.namesRoom]);
  store.namesUsed = 0;
  store.preparedNames = 0;
}

std::size_t takeFileRecords(RecordStore& store, FileBytes file, std::size_t count) {
  store.file = std::move(file);
  const unsigned char* bytes = store.file.data;
  store.status.resize(count);
  store.fileNumbers.resize(count);
  std::size_t taken = 0;
  for (; taken < count; ++taken) {
    const unsigned char* record = bytes + taken * RecordSize;
    if (!isOwnStatus(record[0])) break;
    store.status[taken] = record[0];
    store.fileNumbers[taken] = static_cast<std::uint16_t>(record[1] | record[2] << 8);
  }
  store.status.resize(taken);
  store.fileNumbers.resize(taken);
  store.fileRecords = taken;
  // A run may add as many records as the file holds: the file's pages (its records where they
  // lie) and the added records then need not be in memory both. Past some 800 added records
  // the file's pages go, and come back only as the run reads records again.
  if (store.file.mapping.bytes != nullptr) store.spareAbove = kSpareFileAbove;
  return taken;
}

void appendRecord(RecordStore& store, std::uint8_t status, std::int16_t nodeNumber, const char* sysop,
                  const char* town) {
  prepareRecords(store, 1);
  prepareNames(store, 1);
  StoredRecord stored;
  stored.nodeNumber = nodeNumber;
  placeNames(store, stored, sysop, town);
  store.added.push_back(stored);
  store.status.push_back(status);
}

void appendFittedRecord(RecordStore& store, std::uint8_t status, std::int16_t nodeNumber, std::string_view town,
                        std::string_view sysop, bool slack) {
  if (store.added.size() + 1 > store.preparedRecords) prepareRecords(store, 1);
  if (store.namesUsed + kNamesRoom > store.preparedNames) prepareNames(store, 1);
  char* at = store.names.get() + store.namesUsed;
  const std::size_t townLength = fitNameInto(town, slack, at);
  at[townLength] = ',';
  const std::size_t sysopLength = fitNameInto(sysop, slack, at + townLength + 1);
  StoredRecord stored;
  stored.nodeNumber = nodeNumber;
  stored.namesAt = static_cast<std::uint32_t>(store.namesUsed);
  stored.sysopLength = static_cast<std::uint8_t>(sysopLength);
  stored.townLength = static_cast<std::uint8_t>(townLength);
  store.namesUsed += townLength + 1 + sysopLength;
  store.added.push_back(stored);
  store.status.push_back(status);
  if (store.namesUsed > store.spareAbove && !store.sparing) {
    releaseFileBytes(store.file, 0, store.file.size);
    store.sparing = true;
  }
}

void releaseFileRecordsBefore(RecordStore& store, std::size_t record) {
  const std::size_t upTo = std::min(record, store.fileRecords);
  if (upTo <= store.sparedBefore) return;
  releaseFileBytes(store.file, store.sparedBefore * RecordSize, (upTo - store.sparedBefore) * RecordSize);
  store.sparedBefore = upTo;
}

void appendRecord(RecordStore& store, const NodeRecord& record) {
  appendRecord(store, record.status, record.nodeNumber, record.sysop.data(), record.town.data());
}

namespace {

// The kept names of the record, made for a file record that keeps the file's until now.
StoredRecord& namesToChange(RecordStore& store, std::size_t record) {
  if (record >= store.fileRecords) return store.added[record - store.fileRecords];
  if (store.renamedAt.empty()) store.renamedAt.assign(store.fileRecords, 0);
  std::uint16_t& at = store.renamedAt[record];
  if (at == 0) {
    StoredRecord kept;
    kept.nodeNumber = decodeNodeNumber(fileRecordBytes(store, record));
    store.renamed.push_back(kept);
    at = static_cast<std::uint16_t>(store.renamed.size());
  }
  return store.renamed[at - 1u];
}

}  // namespace

void setSysop(RecordStore& store, std::size_t record, const TextField& sysop) {
  // The town moves with it: a record's names stand together.
  const TextField town = fitField(townOf(store, record));
  prepareNames(store, 1);
  placeNames(store, namesToChange(store, record), sysop.data(), town.data());
}

void setTown(RecordStore& store, std::size_t record, const TextField& town) {
  const TextField sysop = fitField(sysopOf(store, record));
  prepareNames(store, 1);
  placeNames(store, namesToChange(store, record), sysop.data(), town.data());
}

void encodeStoredRecord(const RecordStore& store, std::size_t record, unsigned char* bytes) {
  const StoredRecord* kept = keptNamesOf(store, record);
  if (kept == nullptr) {
    std::memcpy(bytes, fileRecordBytes(store, record), RecordSize);
    bytes[0] = store.status[record];
    return;
  }
  // With the room after the record that putting the names together writes over.
  unsigned char spare[RecordSize + TextFieldWidth];
  encodeKeptRecord(store, *kept, store.status[record], spare);
  std::memcpy(bytes, spare, RecordSize);
}
