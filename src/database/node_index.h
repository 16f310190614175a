// The node index of a comparison run: which record holds which node number, and which records
// the run has dealt with.
#ifndef NETDELT_DATABASE_NODE_INDEX_H_
#define NETDELT_DATABASE_NODE_INDEX_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "database/data_file.h"

// Records are counted from 0, in the order the run found them. Whether a record has been
// handled is kept apart from its number, so that every 16-bit number, 65535 included, can be
// found. Record places are below 32767, so they are kept in 16 bits, and kNoRecord is none.
inline constexpr std::uint16_t kNoRecord = 0xFFFF;

struct NodeIndex {
  std::vector<std::uint8_t> handled;  // one per record
  // Per number up to the highest stored: the first record holding it that may be unhandled
  // (every record of the number before it is handled); a higher number has no record.
  std::vector<std::uint16_t> head;
  // Per record: the next record holding its number, in ascending order. Most numbers are held
  // by one record: a chain is for the rare duplicates.
  std::vector<std::uint16_t> next;
};

// The index of the data file's records (`data.records`), which takes over their node numbers
// (RecordStore::fileNumbers). Stops the run with error 9 for a data file without a whole record
// or with more than 32767 records.
NodeIndex buildNodeIndex(DataFile& data);

// True when `number` is one a record can be found by: 0 to 65535.
inline bool isIndexedNumber(std::int64_t number) { return number >= 0 && number <= 65535; }

// Stops the run with error 6: a number outside 0..65535 asked for.
[[noreturn]] void refuseUnindexedNumber();

// The first unhandled record holding `number`; none when no unhandled record does. Error 6
// outside 0..65535.
inline std::optional<std::size_t> findNode(NodeIndex& index, std::int64_t number) {
  if (!isIndexedNumber(number)) refuseUnindexedNumber();
  const auto value = static_cast<std::size_t>(number);
  if (value >= index.head.size()) return std::nullopt;
  std::uint16_t record = index.head[value];
  while (record != kNoRecord && index.handled[record]) record = index.next[record];
  index.head[value] = record;
  if (record == kNoRecord) return std::nullopt;
  return record;
}

// Marks the record as dealt with in this run.
inline void markHandled(NodeIndex& index, std::size_t record) { index.handled[record] = 1; }

#endif  // NETDELT_DATABASE_NODE_INDEX_H_
