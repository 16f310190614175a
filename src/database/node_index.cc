#include "database/node_index.h"

#include <algorithm>

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

namespace {

constexpr std::int32_t kNumbers = 65536;

}  // namespace

NodeIndex createNodeIndex(const DataFile& data) {
  std::int64_t count = recordCount(data);
  if (count < 1 || count > MaxRecords) fatalError(errors::UnusableDataFile, "createNodeIndex");
  NodeIndex index;
  index.size = static_cast<std::int32_t>(count);
  index.handled.assign(static_cast<std::size_t>(count), 0);
  return index;
}

void loadNodeIndex(NodeIndex& index, const std::vector<NodeRecord>& records) {
  // Counting sort of the positions by number keeps each group in ascending record order. The
  // groups run only up to the highest number stored: no number above it has a position.
  // Numbers compare as their unsigned 16-bit patterns, so a stored -1 is node 65535.
  auto numberAt = [&records](std::int32_t p) { return static_cast<std::uint16_t>(records[p - 1].nodeNumber); };
  std::int32_t highest = 0;
  for (std::int32_t p = 1; p <= index.size; ++p) highest = std::max<std::int32_t>(highest, numberAt(p));
  index.bucketStart.assign(static_cast<std::size_t>(highest) + 2, 0);
  for (std::int32_t p = 1; p <= index.size; ++p) ++index.bucketStart[numberAt(p) + 1];
  for (std::int32_t v = 0; v <= highest; ++v) {
    index.bucketStart[v + 1] = static_cast<std::uint16_t>(index.bucketStart[v + 1] + index.bucketStart[v]);
  }
  // nextInBucket serves as the fill cursor first, and is then set back to each group's start.
  index.nextInBucket.assign(index.bucketStart.begin(), index.bucketStart.end() - 1);
  index.byNumber.assign(static_cast<std::size_t>(index.size), 0);
  for (std::int32_t p = 1; p <= index.size; ++p) {
    index.byNumber[index.nextInBucket[numberAt(p)]++] = static_cast<std::uint16_t>(p);
  }
  std::copy(index.bucketStart.begin(), index.bucketStart.end() - 1, index.nextInBucket.begin());
}

std::int32_t findNode(NodeIndex& index, std::int64_t number) {
  if (number < 0 || number >= kNumbers) fatalError(errors::NumberOutOfRange, "findNode");
  if (number + 1 >= static_cast<std::int64_t>(index.bucketStart.size())) return 0;
  std::uint16_t& next = index.nextInBucket[number];
  std::int32_t end = index.bucketStart[number + 1];
  while (next < end && index.handled[index.byNumber[next] - 1]) ++next;
  return next < end ? index.byNumber[next] : 0;
}

void markHandled(NodeIndex& index, std::int32_t position) { index.handled[position - 1] = 1; }

std::int32_t findUnhandled(NodeIndex& index) {
  while (index.firstUnhandled <= index.size && index.handled[index.firstUnhandled - 1]) ++index.firstUnhandled;
  return index.firstUnhandled <= index.size ? index.firstUnhandled : 0;
}
