// The node index of a comparison run: which record holds which node number, and which records
// the run has dealt with.
#ifndef NETDELT_DATABASE_NODE_INDEX_H_
#define NETDELT_DATABASE_NODE_INDEX_H_

#include <cstdint>
#include <vector>

#include "database/data_file.h"

// Positions 1..size stand for records 1..size as the run found them. Whether a position has
// been handled is kept apart from its number, so that every 16-bit number, 65535 included, can
// be found.
// Positions and places in byNumber are at most 32767, so they are kept in 16 bits: the index
// is about 200 KB at most, a few dozen pages to fill.
struct NodeIndex {
  std::int32_t size = 0;
  std::vector<std::uint8_t> handled;   // handled[p - 1]
  // Positions grouped by number, ascending within each group: bucketStart[v] .. bucketStart[v+1].
  // Groups run up to the highest stored number only; a higher number has no group.
  std::vector<std::uint16_t> bucketStart;
  std::vector<std::uint16_t> byNumber;
  // Per number, the first entry of its group that may still be unhandled; all before it are.
  std::vector<std::uint16_t> nextInBucket;
  std::int32_t firstUnhandled = 1;  // every position below it is handled
};

// An index of one position per record. Stops the run with error 9 for a data file without a
// whole record or with more than 32767 records.
NodeIndex createNodeIndex(const DataFile& data);

// Fills the index from the data file's records, 1..index.size.
void loadNodeIndex(NodeIndex& index, const std::vector<NodeRecord>& records);

// The lowest unhandled position holding `number`, 0 when none does. Error 6 outside 0..65535.
std::int32_t findNode(NodeIndex& index, std::int64_t number);

// Marks position `position` as dealt with in this run.
void markHandled(NodeIndex& index, std::int32_t position);

// The lowest unhandled position, 0 when every position is handled.
std::int32_t findUnhandled(NodeIndex& index);

#endif  // NETDELT_DATABASE_NODE_INDEX_H_
