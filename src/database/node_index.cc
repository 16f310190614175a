#include "database/node_index.h"

#include <algorithm>
#include <utility>

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

NodeIndex buildNodeIndex(DataFile& data) {
  FatalError stop{errors::UnusableDataFile, Place::CreateNodeIndex, data.name};
  if (data.length < RecordSize) {
    stop.cause = Cause::ShorterThanRecord;
    stop.bytes = static_cast<std::int64_t>(data.length);
    throw stop;
  }
  std::int64_t count = recordCount(data);
  if (!withinRecordLimit(count)) {
    stop.cause = Cause::MoreRecordsThanAllowed;
    stop.records = count;
    throw stop;
  }
  RecordStore& records = data.records;
  const std::size_t stored = records.fileRecords;
  NodeIndex index;
  index.handled.assign(stored, 0);
  // The numbers, as their unsigned 16-bit patterns (a stored -1 is node 65535), become the
  // chains in place. The heads run only up to the highest number stored: no number above it
  // has a record.
  index.next = std::move(records.fileNumbers);
  std::vector<std::uint16_t>& next = index.next;
  if (next.size() != stored) {
    // Taken over already by an index made before: read again from the records.
    next.resize(stored);
    for (std::size_t r = 0; r < stored; ++r) next[r] = static_cast<std::uint16_t>(nodeNumberOf(records, r));
  }
  std::uint16_t highest = 0;
  for (std::size_t r = 0; r < stored; ++r) highest = std::max(highest, next[r]);
  index.head.assign(static_cast<std::size_t>(highest) + 1, kNoRecord);
  // From the last record to the first, each put before the others of its number: every chain
  // ascends. A record's number is read before its place takes the link.
  for (std::size_t r = stored; r-- > 0;) {
    std::uint16_t& head = index.head[next[r]];
    const std::uint16_t link = head;
    head = static_cast<std::uint16_t>(r);
    next[r] = link;
  }
  return index;
}

void refuseUnindexedNumber() {
  fatalFileError(errors::NumberOutOfRange, Place::FindNode, "", Cause::NodeNumberOutOfRange);
}
