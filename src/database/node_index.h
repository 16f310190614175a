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
// found. Record places are below 32767, so they are kept in 16 bits: the index is about 200 KB
// at most, a few dozen pages to fill.
struct NodeIndex {
  std::vector<std::uint8_t> handled;  // one per record
  // Records grouped by number, ascending within each group: bucketStart[v] .. bucketStart[v+1].
  // Groups run up to the highest stored number only; a higher number has no group.
  std::vector<std::uint16_t> bucketStart;
  std::vector<std::uint16_t> byNumber;
  // Per number, the first entry of its group that may still be unhandled; all before it are.
  std::vector<std::uint16_t> nextInBucket;
  std::size_t firstUnhandled = 0;  // every record before it is handled
};

// The index of the data file's records (`data.records`). Stops the run with error 9 for a data
// file without a whole record or with more than 32767 records.
NodeIndex buildNodeIndex(const DataFile& data);

// True when `number` is one a record can be found by: 0 to 65535.
inline bool isIndexedNumber(std::int64_t number) { return number >= 0 && number <= 65535; }

// The first unhandled record holding `number`; none when no unhandled record does. Error 6
// outside 0..65535.
std::optional<std::size_t> findNode(NodeIndex& index, std::int64_t number);

// Marks the record as dealt with in this run.
void markHandled(NodeIndex& index, std::size_t record);

// The first unhandled record; none when every record is handled.
std::optional<std::size_t> findUnhandled(NodeIndex& index);

#endif  // NETDELT_DATABASE_NODE_INDEX_H_
