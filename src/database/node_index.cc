#include "database/node_index.h"

#include <algorithm>

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

NodeIndex buildNodeIndex(const DataFile& data) {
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
  const RecordStore& records = data.records;
  const std::size_t stored = records.fileRecords;
  NodeIndex index;
  index.handled.assign(stored, 0);
  // Numbers compare as their unsigned 16-bit patterns, so a stored -1 is node 65535. The heads
  // run only up to the highest number stored: no number above it has a record.
  auto numberAt = [&records](std::size_t r) {
    return static_cast<std::uint16_t>(decodeNodeNumber(fileRecordBytes(records, r)));
  };
  std::uint16_t highest = 0;
  for (std::size_t r = 0; r < stored; ++r) highest = std::max(highest, numberAt(r));
  index.head.assign(static_cast<std::size_t>(highest) + 1, kNoRecord);
  index.next.resize(stored);
  // From the last record to the first, each put before the others of its number: every chain
  // ascends.
  for (std::size_t r = stored; r-- > 0;) {
    std::uint16_t& head = index.head[numberAt(r)];
    index.next[r] = head;
    head = static_cast<std::uint16_t>(r);
  }
  return index;
}

void refuseUnindexedNumber() {
  fatalFileError(errors::NumberOutOfRange, Place::FindNode, "", Cause::NodeNumberOutOfRange);
}
