#include "database/record_store.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/platform.h"

#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
#include <emmintrin.h>
#endif

namespace {

// Puts the names of the record at `bytes` at `into` as the store keeps them (town, comma,
// sysop), writing up to a field's width past the sysop, and gives their lengths without the
// trailing blanks.
inline void placeFileNames(const unsigned char* bytes, char* into, std::size_t& sysop, std::size_t& town) {
#if defined(__SSE2__) && !defined(NETDELT_NO_SSE2)
  // Each field in three loads of sixteen bytes (the third overlapping the second), which both
  // measure the name and are stored as its copy. The bytes that are not blanks are the bits of
  // a mask; the highest ends the name.
  static_assert(TextFieldWidth == 36 && RecordSize == 75);
  const __m128i blanks = _mm_set1_epi8(' ');
  auto load = [bytes](std::size_t at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)); };
  auto named = [&blanks](__m128i a, __m128i b, __m128i c) {
    auto blank = [&blanks](__m128i v) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, blanks))));
    };
    // The blanks' bits, where the overlapping loads agree, then the others within the field;
    // one more bit below them, so that the highest is found without a test for none.
    constexpr std::uint64_t kField = (std::uint64_t{1} << TextFieldWidth) - 1;
    const std::uint64_t kept = ~(blank(a) | blank(b) << 16 | blank(c) << 20) & kField;
    return static_cast<std::size_t>(63 - std::countl_zero(kept << 1 | 1));
  };
  auto store = [](char* at, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v); };
  // The town's copy first: its loads are then free for the measuring.
  const __m128i t0 = load(39), t1 = load(55), t2 = load(59);
  store(into, t0);
  store(into + 16, t1);
  store(into + 20, t2);
  town = named(t0, t1, t2);
  const __m128i s0 = load(3), s1 = load(19), s2 = load(23);
  sysop = named(s0, s1, s2);
  char* const after = into + town;
  *after = ',';
  store(after + 1, s0);
  store(after + 17, s1);
  store(after + 21, s2);
#else
  const char* sysopField = reinterpret_cast<const char*>(bytes + 3);
  const char* townField = sysopField + TextFieldWidth;
  sysop = fieldView(sysopField).size();
  town = fieldView(townField).size();
  std::memcpy(into, townField, TextFieldWidth);
  into[town] = ',';
  std::memcpy(into + town + 1, sysopField, TextFieldWidth);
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
  const std::size_t needed = store.namesUsed + count * kNamesRoom;
  if (needed > store.namesRoom) {
    // More changed names than the room was reserved for: the names move to twice the room.
    const std::size_t room = std::max(2 * store.namesRoom, needed);
    std::unique_ptr<char[]> moved(new char[room]);
    // With the rest of the last name's field, which namesFitJoined and encodeRecord read.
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
  store.records.reserve(count);
  // Both whole fields of every record: the names are shorter, which leaves room for the names
  // a run changes. They move to larger room if ever it is not enough.
  store.namesRoom = count * kNamesRoom + kNamesRoom;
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

std::size_t appendFileRecords(RecordStore& store, const unsigned char* bytes, std::size_t count) {
  prepareRecords(store, count);
  prepareNames(store, count);
  // The records are written through a pointer of their own, which the names' stores cannot be
  // taken to change; those not taken are dropped at the end.
  std::vector<StoredRecord>& records = store.records;
  const std::size_t before = records.size();
  records.resize(before + count);
  StoredRecord* into = records.data() + before;
  char* const start = store.names.get();
  char* names = start + store.namesUsed;
  std::size_t appended = 0;
  for (; appended < count; ++appended, bytes += RecordSize) {
    const unsigned char status = bytes[0];
    if (!isOwnStatus(status)) break;
    std::size_t sysopLength = 0, townLength = 0;
    placeFileNames(bytes, names, sysopLength, townLength);
    StoredRecord& stored = into[appended];
    stored.status = status;
    stored.nodeNumber = static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[1] | bytes[2] << 8));
    stored.namesAt = static_cast<std::uint32_t>(names - start);
    stored.sysopLength = static_cast<std::uint8_t>(sysopLength);
    stored.townLength = static_cast<std::uint8_t>(townLength);
    names += townLength + 1 + sysopLength;
  }
  if (appended < count) records.resize(before + appended);
  store.namesUsed = static_cast<std::size_t>(names - start);
  return appended;
}

void appendFittedRecord(RecordStore& store, std::uint8_t status, std::int16_t nodeNumber, std::string_view town,
                        std::string_view sysop, bool slack) {
  if (store.records.size() + 1 > store.preparedRecords) prepareRecords(store, 1);
  if (store.namesUsed + kNamesRoom > store.preparedNames) prepareNames(store, 1);
  char* at = store.names.get() + store.namesUsed;
  const std::size_t townLength = fitNameInto(town, slack, at);
  at[townLength] = ',';
  const std::size_t sysopLength = fitNameInto(sysop, slack, at + townLength + 1);
  StoredRecord stored;
  stored.status = status;
  stored.nodeNumber = nodeNumber;
  stored.namesAt = static_cast<std::uint32_t>(store.namesUsed);
  stored.sysopLength = static_cast<std::uint8_t>(sysopLength);
  stored.townLength = static_cast<std::uint8_t>(townLength);
  store.namesUsed += townLength + 1 + sysopLength;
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
