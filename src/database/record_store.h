// A run's records in memory, in the data file's order, each name kept without its trailing
// blanks: some 30 bytes a record instead of 75, so that the 65,534 records a run may hold (the
// file's and the new nodes) take little memory and few pages to fill.
#ifndef NETDELT_DATABASE_RECORD_STORE_H_
#define NETDELT_DATABASE_RECORD_STORE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "database/node_record.h"

struct StoredRecord {
  std::uint32_t namesAt = 0;  // where its sysop begins in RecordStore::names; its town follows
  std::int16_t nodeNumber = 0;
  std::uint8_t status = 0;    // as read: other bytes than NodeStatus values are kept
  std::uint8_t sysopLength = 0;
  std::uint8_t townLength = 0;
};

struct RecordStore {
  std::vector<StoredRecord> records;
  // The names of every record, one after another; a changed name is put after the rest. Each
  // name is copied as the 36 bytes of its field and the next one begins after its own length,
  // so the room ends with a field's width to spare.
  std::unique_ptr<char[]> names;
  std::size_t namesUsed = 0;
  std::size_t namesRoom = 0;
  // How many records and name bytes of the room have their pages (see appendRecord).
  std::size_t preparedRecords = 0;
  std::size_t preparedNames = 0;
};

// Reserves room for `count` records and their names, so that they are never moved as records
// are appended. Room not filled costs no memory.
void reserveRecords(RecordStore& store, std::size_t count);

// Appends the record whose fields are `sysop` and `town` as the 75 bytes of a record hold them
// (36 bytes each, trailing blanks included). The reserved room gets its pages a stretch at a
// time ahead of what fills it, rather than one fault per page.
void appendRecord(RecordStore& store, std::uint8_t status, std::int16_t nodeNumber, const char* sysop,
                  const char* town);
void appendRecord(RecordStore& store, const NodeRecord& record);
// The same where the names' lengths in their fields are known (fieldView's sizes).
void appendRecord(RecordStore& store, std::uint8_t status, std::int16_t nodeNumber, const TextField& sysop,
                  std::size_t sysopLength, const TextField& town, std::size_t townLength);

// Appends the `count` records of 75 bytes each at `bytes`, as the data file holds them; the 16
// bytes after them may be read.
void appendFileRecords(RecordStore& store, const unsigned char* bytes, std::size_t count);

// The names without their trailing blanks.
inline std::string_view sysopOf(const RecordStore& store, std::size_t record) {
  const StoredRecord& stored = store.records[record];
  return std::string_view(store.names.get() + stored.namesAt, stored.sysopLength);
}
inline std::string_view townOf(const RecordStore& store, std::size_t record) {
  const StoredRecord& stored = store.records[record];
  return std::string_view(store.names.get() + stored.namesAt + stored.sysopLength, stored.townLength);
}

// The record's number and names, as views into the store: good until the next change.
inline RecordView viewOf(const RecordStore& store, std::size_t record) {
  return RecordView{store.records[record].nodeNumber, sysopOf(store, record), townOf(store, record)};
}

// Gives the record a new sysop or town.
void setSysop(RecordStore& store, std::size_t record, const TextField& sysop);
void setTown(RecordStore& store, std::size_t record, const TextField& town);

// The record's 75 bytes at `bytes`, as the data file holds them: each name filled with blanks to
// its field's 36.
void encodeStoredRecord(const RecordStore& store, std::size_t record, unsigned char* bytes);

// The same, faster, where the TextFieldWidth bytes after the record may be written over too (the
// next record's room, or spare room): the new data file's records put together one after the
// other. encodeRecord is its form for a record and the store's names.
inline void encodeRecord(const StoredRecord& stored, const char* names, unsigned char* bytes) {
  // Each name in copies of a fixed size, which cost a few moves where copies of the name's own
  // length cost a call each: the 36 bytes from where the name begins (the store holds them), then
  // 36 blanks after the name, which run up to 36 bytes past its field.
  const char* sysop = names + stored.namesAt;
  const char* town = sysop + stored.sysopLength;
  const auto number = static_cast<std::uint16_t>(stored.nodeNumber);
  bytes[0] = stored.status;
  bytes[1] = static_cast<unsigned char>(number & 0xFF);
  bytes[2] = static_cast<unsigned char>(number >> 8);
  std::memcpy(bytes + 3, sysop, TextFieldWidth);
  std::memset(bytes + 3 + stored.sysopLength, ' ', TextFieldWidth);
  std::memcpy(bytes + 3 + TextFieldWidth, town, TextFieldWidth);
  std::memset(bytes + 3 + TextFieldWidth + stored.townLength, ' ', TextFieldWidth);
}
inline void encodeStoredRecordWithRoom(const RecordStore& store, std::size_t record, unsigned char* bytes) {
  encodeRecord(store.records[record], store.names.get(), bytes);
}

#endif  // NETDELT_DATABASE_RECORD_STORE_H_
