#include "database/record_store.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/platform.h"

#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
#include <emmintrin.h>
#endif

namespace {

// The lengths of the two names of the record at `bytes`, their trailing blanks left out, in
// `sysop` and `town`. The 16 bytes after the record may be read.
void measureNames(const unsigned char* bytes, std::size_t& sysop, std::size_t& town) {
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  // The bytes from the sysop's field on that are not blanks as the bits of a mask, sixteen at a
  // time: bits 0 to 35 are the sysop's field, bits 36 to 71 the town's; the highest bit of each
  // ends its name.
  static_assert(TextFieldWidth == 36 && RecordSize == 75);
  const __m128i blanks = _mm_set1_epi8(' ');
  auto blankBits = [&](std::size_t at) {
    const __m128i loaded = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 3 + at));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(loaded, blanks))));
  };
  const std::uint64_t low = ~(blankBits(0) | blankBits(16) << 16 | blankBits(32) << 32 | blankBits(48) << 48);
  const std::uint64_t high = ~blankBits(64);
  constexpr std::uint64_t kField = (std::uint64_t{1} << TextFieldWidth) - 1;
  sysop = static_cast<std::size_t>(std::bit_width(low & kField));
  town = static_cast<std::size_t>(std::bit_width((low >> 36 | high << 28) & kField));
#else
  sysop = fieldView(reinterpret_cast<const char*>(bytes + 3)).size();
  town = fieldView(reinterpret_cast<const char*>(bytes + 3 + TextFieldWidth)).size();
#endif
}

// How many bytes of pages to ask for, beyond the `prepared` bytes that have them, when `missing`
// more are needed: as many again as are there, from 16 KB up to 64 KB, so that a small net's
// run asks for few pages it never fills, and a large one few requests and never more than 64 KB
// of pages it may not fill (they count in the run's peak of memory).
std::size_t stretchAfter(std::size_t prepared, std::size_t missing) {
  constexpr std::size_t kLeast = 16 * 1024;
  constexpr std::size_t kMost = 64 * 1024;
  return std::max(missing, std::clamp(prepared, kLeast, kMost));
}

// Makes sure the room for `more` further records after the last has its pages.
void prepareRecords(RecordStore& store, std::size_t more) {
  std::vector<StoredRecord>& records = store.records;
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
  const std::size_t needed = store.namesUsed + count * 2 * TextFieldWidth;
  if (needed > store.namesRoom) {
    // More changed names than the room was reserved for: the names move to twice the room.
    const std::size_t room = std::max(2 * store.namesRoom, needed);
    std::unique_ptr<char[]> moved(new char[room]);
    // With the rest of the last name's field, which putField reads.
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
  std::memcpy(at, sysop, TextFieldWidth);
  std::memcpy(at + sysopName.size(), town, TextFieldWidth);
  store.namesUsed += sysopName.size() + townName.size();
}

}  // namespace

void reserveRecords(RecordStore& store, std::size_t count) {
  store.records.reserve(count);
  // Both whole fields of every record: the names are shorter, which leaves room for the names
  // a run changes. They move to larger room if ever it is not enough.
  store.namesRoom = count * 2 * TextFieldWidth + 2 * TextFieldWidth;
  store.names.reset(new char[store.namesRoom]);
  store.namesUsed = 0;
  store.preparedNames = 0;
}

void appendRecord(RecordStore& store, std::uint8_t status, std::int16_t nodeNumber, const char* sysop,
                  const char* town) {
  prepareRecords(store, 1);
  prepareNames(store, 1);
  StoredRecord stored;
  stored.status = status;
  stored.nodeNumber = nodeNumber;
  placeNames(store, stored, sysop, town);
  store.records.push_back(stored);
}

void appendFileRecords(RecordStore& store, const unsigned char* bytes, std::size_t count) {
  prepareRecords(store, count);
  prepareNames(store, count);
  // As placeNames, with the names measured sixteen bytes at a time.
  char* const start = store.names.get();
  char* names = start + store.namesUsed;
  for (std::size_t k = 0; k < count; ++k, bytes += RecordSize) {
    const char* sysop = reinterpret_cast<const char*>(bytes + 3);
    const char* town = sysop + TextFieldWidth;
    std::size_t sysopLength = 0, townLength = 0;
    measureNames(bytes, sysopLength, townLength);
    StoredRecord stored;
    stored.status = bytes[0];
    stored.nodeNumber = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[1] | bytes[2] << 8));
    stored.namesAt = static_cast<std::uint32_t>(names - start);
    stored.sysopLength = static_cast<std::uint8_t>(sysopLength);
    stored.townLength = static_cast<std::uint8_t>(townLength);
    std::memcpy(names, sysop, TextFieldWidth);
    std::memcpy(names + sysopLength, town, TextFieldWidth);
    names += sysopLength + townLength;
    store.records.push_back(stored);
  }
  store.namesUsed = static_cast<std::size_t>(names - start);
}

void appendRecord(RecordStore& store, std::uint8_t status, std::int16_t nodeNumber, const TextField& sysop,
                  std::size_t sysopLength, const TextField& town, std::size_t townLength) {
  // Pages are asked for only when the room that has them runs out.
  if (store.records.size() + 1 > store.preparedRecords) prepareRecords(store, 1);
  if (store.namesUsed + 2 * TextFieldWidth > store.preparedNames) prepareNames(store, 1);
  StoredRecord stored;
  stored.status = status;
  stored.nodeNumber = nodeNumber;
  stored.namesAt = static_cast<std::uint32_t>(store.namesUsed);
  stored.sysopLength = static_cast<std::uint8_t>(sysopLength);
  stored.townLength = static_cast<std::uint8_t>(townLength);
  char* at = store.names.get() + store.namesUsed;
  std::memcpy(at, sysop.data(), TextFieldWidth);
  std::memcpy(at + sysopLength, town.data(), TextFieldWidth);
  store.namesUsed += sysopLength + townLength;
  store.records.push_back(stored);
}

void appendRecord(RecordStore& store, const NodeRecord& record) {
  appendRecord(store, record.status, record.nodeNumber, record.sysop.data(), record.town.data());
}

void setSysop(RecordStore& store, std::size_t record, const TextField& sysop) {
  // The town moves with it: a record's names stand together.
  const TextField town = fitField(townOf(store, record));
  prepareNames(store, 1);
  placeNames(store, store.records[record], sysop.data(), town.data());
}

void setTown(RecordStore& store, std::size_t record, const TextField& town) {
  const TextField sysop = fitField(sysopOf(store, record));
  prepareNames(store, 1);
  placeNames(store, store.records[record], sysop.data(), town.data());
}

void encodeStoredRecord(const RecordStore& store, std::size_t record, unsigned char* bytes) {
  unsigned char spare[RecordSize + TextFieldWidth];
  encodeStoredRecordWithRoom(store, record, spare);
  std::memcpy(bytes, spare, RecordSize);
}
