// A run's records in memory: the data file's read where they lie (mapped, or read once), with
// what the run changes in them kept beside, and the records the run adds after them. A record's
// names are the file's fields until the run gives it new ones; an added record's and new names
// are kept without their trailing blanks, some 30 bytes a record instead of 75, so that the new
// nodes of a run take little memory and few pages to fill.
#ifndef NETDELT_DATABASE_RECORD_STORE_H_
#define NETDELT_DATABASE_RECORD_STORE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "base/file.h"
#include "database/node_record.h"

// The names of an added record, or the new names of a file record.
struct StoredRecord {
  // Where its town begins in RecordStore::names; a comma and its sysop follow, as the two
  // stand in a nodelist line, so that a line's names are compared with them in one go.
  std::uint32_t namesAt = 0;
  std::int16_t nodeNumber = 0;
  std::uint8_t sysopLength = 0;
  std::uint8_t townLength = 0;
};

struct RecordStore {
  // The data file's records as it holds them, 75 bytes each, never written: records 0 to
  // fileRecords - 1.
  FileBytes file;
  std::size_t fileRecords = 0;
  // Every record's status byte, the file's records' first (as read: other bytes than
  // NodeStatus values are kept), then the added ones'.
  std::vector<std::uint8_t> status;
  // The file records' node numbers as their 16-bit patterns, taken in the same pass as their
  // statuses, for the node index, which takes them over.
  std::vector<std::uint16_t> fileNumbers;
  // The added records: record fileRecords + k is added[k].
  std::vector<StoredRecord> added;
  // The file records the run gave new names: per file record 1 + its place in `renamed`, 0 for
  // the file's own names; empty until the first new name.
  std::vector<std::uint16_t> renamedAt;
  std::vector<StoredRecord> renamed;
  // The names of added records and new names, one after another (town, comma, sysop); a changed
  // name is put after the rest with its record's other name. Each name is copied in 36 bytes
  // (its field's, or a line's with underscores made blanks) and what follows it begins after
  // its own length, so the room ends with a field's width to spare. The bytes after a name are
  // of no account.
  std::unique_ptr<char[]> names;
  std::size_t namesUsed = 0;
  std::size_t namesRoom = 0;
  // How many added records and name bytes of the room have their pages (see appendFittedRecord).
  std::size_t preparedRecords = 0;
  std::size_t preparedNames = 0;
  // Once the added records' names pass `spareAbove` bytes, the file's pages are let go of and
  // come back as records are read again; walks through the records in their order let them go
  // again behind them (passFileRecords), up to record `sparedBefore`.
  std::size_t spareAbove = SIZE_MAX;
  bool sparing = false;
  std::size_t sparedBefore = 0;
};

// Room in RecordStore::names for one record's names: both fields and the comma between them.
inline constexpr std::size_t kNamesRoom = 2 * TextFieldWidth + 1;

// Reserves room for `count` added records and their names, so that they are never moved as
// records are added. Room not filled costs no memory.
void reserveRecords(RecordStore& store, std::size_t count);

// Takes the `count` records of the data file's bytes `file` (75 bytes each from its start) as
// the store's first records, up to the first whose status byte is not a NodeStatus value: how
// many were taken (`count` when every one's is).
std::size_t takeFileRecords(RecordStore& store, FileBytes file, std::size_t count);

// Adds the record whose fields are `sysop` and `town` as the 75 bytes of a record hold them
// (36 bytes each, trailing blanks included).
void appendRecord(RecordStore& store, std::uint8_t status, std::int16_t nodeNumber, const char* sysop,
                  const char* town);
void appendRecord(RecordStore& store, const NodeRecord& record);

// The same where the names are a nodelist line's town and sysop, fitted (fitName) where the store
// keeps them: `slack` says the 36 bytes from the start of each may be read. The added records'
// room gets its pages a stretch at a time ahead of what fills it, rather than one fault per page.
void appendFittedRecord(RecordStore& store, std::uint8_t status, std::int16_t nodeNumber, std::string_view town,
                        std::string_view sysop, bool slack);

// A walk through the records in their order has passed those before `record`: when the store
// spares memory (a run that adds many records), their pages of the file are let go of.
// They go some 64 KB at a time; beginFileWalk starts a walk at the first record.
inline void beginFileWalk(RecordStore& store) { store.sparedBefore = 0; }
void releaseFileRecordsBefore(RecordStore& store, std::size_t record);
inline void passFileRecords(RecordStore& store, std::size_t record) {
  constexpr std::size_t kStep = 65536 / RecordSize;
  if (store.sparing && record >= store.sparedBefore + kStep) releaseFileRecordsBefore(store, record);
}

// How many records the store holds, the file's and the added ones.
inline std::size_t recordsIn(const RecordStore& store) { return store.status.size(); }

// The 75 bytes of file record `record` as the file holds them.
inline const unsigned char* fileRecordBytes(const RecordStore& store, std::size_t record) {
  return store.file.data + record * RecordSize;
}

// The kept names of the record: an added record's, a file record's new ones; null for a file
// record that keeps the file's names.
inline const StoredRecord* keptNamesOf(const RecordStore& store, std::size_t record) {
  if (record >= store.fileRecords) return &store.added[record - store.fileRecords];
  if (store.renamedAt.empty() || store.renamedAt[record] == 0) return nullptr;
  return &store.renamed[store.renamedAt[record] - 1u];
}

inline std::int16_t nodeNumberOf(const RecordStore& store, std::size_t record) {
  const StoredRecord* kept = keptNamesOf(store, record);
  return kept != nullptr ? kept->nodeNumber : decodeNodeNumber(fileRecordBytes(store, record));
}

// The record's number and names, as views into the store: good until the next change. The 36
// bytes from the start of each name may be read.
inline RecordView viewOf(const RecordStore& store, std::size_t record) {
  const StoredRecord* kept = keptNamesOf(store, record);
  if (kept == nullptr) {
    const unsigned char* bytes = fileRecordBytes(store, record);
    const char* sysop = reinterpret_cast<const char*>(bytes) + 3;
    return RecordView{decodeNodeNumber(bytes), fieldView(sysop), fieldView(sysop + TextFieldWidth)};
  }
  const char* town = store.names.get() + kept->namesAt;
  return RecordView{kept->nodeNumber, std::string_view(town + kept->townLength + 1, kept->sysopLength),
                    std::string_view(town, kept->townLength)};
}

// The names without their trailing blanks; the 36 bytes from the start of each may be read.
inline std::string_view sysopOf(const RecordStore& store, std::size_t record) { return viewOf(store, record).sysop; }
inline std::string_view townOf(const RecordStore& store, std::size_t record) { return viewOf(store, record).town; }

// True when fitName(town) and fitName(sysop) are the fields of file record `record` as the
// file holds them: both names fit. `slack` says the 36 bytes from the start of each may be read.
inline bool namesFitFileRecord(const RecordStore& store, std::size_t record, std::string_view town,
                               std::string_view sysop, bool slack) {
  const char* sysopField = reinterpret_cast<const char*>(fileRecordBytes(store, record)) + 3;
  if (slack) return fitsFieldWithSlack(town, sysopField + TextFieldWidth) && fitsFieldWithSlack(sysop, sysopField);
  const TextField fittedTown = fitName(town), fittedSysop = fitName(sysop);
  return std::memcmp(fittedSysop.data(), sysopField, TextFieldWidth) == 0 &&
         std::memcmp(fittedTown.data(), sysopField + TextFieldWidth, TextFieldWidth) == 0;
}

// Gives the record a new sysop or town.
void setSysop(RecordStore& store, std::size_t record, const TextField& sysop);
void setTown(RecordStore& store, std::size_t record, const TextField& town);

// The record's 75 bytes at `bytes`, as the data file holds them: each name filled with blanks to
// its field's 36.
void encodeStoredRecord(const RecordStore& store, std::size_t record, unsigned char* bytes);

// The 75 bytes of a record whose names the store keeps, at `bytes`, where the TextFieldWidth
// bytes after them may be written over too (the next record's room, or spare room): the new
// data file's records put together one after the other.
inline void encodeKeptRecord(const RecordStore& store, const StoredRecord& kept, std::uint8_t status,
                             unsigned char* bytes) {
  // Each name in copies of a fixed size, which cost a few moves where copies of the name's own
  // length cost a call each: the 36 bytes from where the name begins (the store holds them), then
  // 36 blanks after the name, which run up to 36 bytes past its field.
  const char* town = store.names.get() + kept.namesAt;
  const char* sysop = town + kept.townLength + 1;
  const auto number = static_cast<std::uint16_t>(kept.nodeNumber);
  bytes[0] = status;
  bytes[1] = static_cast<unsigned char>(number & 0xFF);
  bytes[2] = static_cast<unsigned char>(number >> 8);
  std::memcpy(bytes + 3, sysop, TextFieldWidth);
  std::memset(bytes + 3 + kept.sysopLength, ' ', TextFieldWidth);
  std::memcpy(bytes + 3 + TextFieldWidth, town, TextFieldWidth);
  std::memset(bytes + 3 + TextFieldWidth + kept.townLength, ' ', TextFieldWidth);
}


#endif  // NETDELT_DATABASE_RECORD_STORE_H_
