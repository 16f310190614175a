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

#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
#include <emmintrin.h>
#endif

struct StoredRecord {
  // Where its town begins in RecordStore::names; a comma and its sysop follow, as the two
  // stand in a nodelist line, so that a line's names are compared with them in one go.
  std::uint32_t namesAt = 0;
  std::int16_t nodeNumber = 0;
  std::uint8_t status = 0;    // as read: other bytes than NodeStatus values are kept
  std::uint8_t sysopLength = 0;
  std::uint8_t townLength = 0;
};

struct RecordStore {
  std::vector<StoredRecord> records;
  // The names of every record, one after another (town, comma, sysop); a changed name is put
  // after the rest with its record's other name. Each name is copied in 36 bytes (its field's,
  // or a line's with underscores made blanks) and what follows it begins after its own length,
  // so the room ends with a field's width to spare. The bytes after a name are of no account.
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

// Room in RecordStore::names for one record's names: both fields and the comma between them.
inline constexpr std::size_t kNamesRoom = 2 * TextFieldWidth + 1;

// The same where the names are a nodelist line's town and sysop, fitted (fitName) where the store
// keeps them: `slack` says the 36 bytes from the start of each may be read.
void appendFittedRecord(RecordStore& store, std::uint8_t status, std::int16_t nodeNumber, std::string_view town,
                        std::string_view sysop, bool slack);

// Appends the `count` records of 75 bytes each at `bytes`, as the data file holds them, up to
// the first whose status byte is not a NodeStatus value: how many were appended (`count` when
// every one's is).
std::size_t appendFileRecords(RecordStore& store, const unsigned char* bytes, std::size_t count);

// The names without their trailing blanks.
inline std::string_view sysopOf(const RecordStore& store, std::size_t record) {
  const StoredRecord& stored = store.records[record];
  return std::string_view(store.names.get() + stored.namesAt + stored.townLength + 1, stored.sysopLength);
}
inline std::string_view townOf(const RecordStore& store, std::size_t record) {
  const StoredRecord& stored = store.records[record];
  return std::string_view(store.names.get() + stored.namesAt, stored.townLength);
}

// True when `names`, a line's town, its comma and its sysop as they stand in the line, are the
// record's names as fitName makes them (underscores blanks): both names fit then. False says
// only that one of them may not: the per-name tests decide. The 16 bytes from the start of
// `names` may be read.
inline bool namesFitJoined(const RecordStore& store, const StoredRecord& stored, std::string_view names) {
  // The stored bytes are the two names, with no blanks after either, and the comma. Equal bytes
  // mean the line's comma stands where the stored one does (a line's two fields hold no comma,
  // so a stored name with one never compares equal), and so each name of the line is the
  // stored one: no longer than the field, with no underscore or blank after it.
  const std::size_t size = names.size();
  if (size != std::size_t{stored.townLength} + 1 + stored.sysopLength) return false;
  const char* text = names.data();
  const char* kept = store.names.get() + stored.namesAt;
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  // Sixteen bytes at a time, the bytes that differ as the bits of a mask. Past sixteen bytes
  // every load lies within the names, the last overlapping the one before.
  auto differing = [&](std::size_t at) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    bytes = _mm_xor_si128(bytes, _mm_and_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('_')), _mm_set1_epi8('_' ^ ' ')));
    const __m128i stored16 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kept + at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, stored16))) ^ 0xFFFFu;
  };
  if (size <= 16) return (differing(0) & ((1u << size) - 1)) == 0;
  unsigned differ = differing(0) | differing(size - 16);
  for (std::size_t at = 16; at + 16 < size; at += 16) differ |= differing(at);
  return differ == 0;
#else
  unsigned char differ = 0;
  for (std::size_t k = 0; k < size; ++k) {
    differ |= static_cast<unsigned char>((text[k] == '_' ? ' ' : text[k]) ^ kept[k]);
  }
  return differ == 0;
#endif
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
  const char* town = names + stored.namesAt;
  const char* sysop = town + stored.townLength + 1;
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
