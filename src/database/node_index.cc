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
  const std::vector<StoredRecord>& records = data.records.records;
  NodeIndex index;
  index.handled.assign(records.size(), 0);
  // Counting sort of the records by number keeps each group in ascending record order. The
  // groups run only up to the highest number stored: no number above it has a record.
  // Numbers compare as their unsigned 16-bit patterns, so a stored -1 is node 65535.
  auto numberAt = [&records](std::size_t r) { return static_cast<std::uint16_t>(records[r].nodeNumber); };
  std::uint16_t highest = 0;
  for (std::size_t r = 0; r < records.size(); ++r) highest = std::max(highest, numberAt(r));
  index.bucketStart.assign(static_cast<std::size_t>(highest) + 2, 0);
  for (std::size_t r = 0; r < records.size(); ++r) ++index.bucketStart[numberAt(r) + 1u];
  for (std::size_t v = 0; v <= highest; ++v) {
    index.bucketStart[v + 1] = static_cast<std::uint16_t>(index.bucketStart[v + 1] + index.bucketStart[v]);
  }
  // nextInBucket serves as the fill cursor first, and is then set back to each group's start.
  index.nextInBucket.assign(index.bucketStart.begin(), index.bucketStart.end() - 1);
  index.byNumber.assign(records.size(), 0);
  for (std::size_t r = 0; r < records.size(); ++r) {
    index.byNumber[index.nextInBucket[numberAt(r)]++] = static_cast<std::uint16_t>(r);
  }
  std::copy(index.bucketStart.begin(), index.bucketStart.end() - 1, index.nextInBucket.begin());
  return index;
}

std::optional<std::size_t> findNode(NodeIndex& index, std::int64_t number) {
  if (!isIndexedNumber(number)) {
    fatalFileError(errors::NumberOutOfRange, Place::FindNode, "", Cause::NodeNumberOutOfRange);
  }
  const auto value = static_cast<std::size_t>(number);
  if (value + 1 >= index.bucketStart.size()) return std::nullopt;
  std::uint16_t& next = index.nextInBucket[value];
  const std::uint16_t end = index.bucketStart[value + 1];
  while (next < end && index.handled[index.byNumber[next]]) ++next;
  if (next == end) return std::nullopt;
  return index.byNumber[next];
}

void markHandled(NodeIndex& index, std::size_t record) { index.handled[record] = 1; }

std::optional<std::size_t> findUnhandled(NodeIndex& index) {
  while (index.firstUnhandled < index.handled.size() && index.handled[index.firstUnhandled]) ++index.firstUnhandled;
  if (index.firstUnhandled == index.handled.size()) return std::nullopt;
  return index.firstUnhandled;
}
