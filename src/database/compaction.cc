#include "database/compaction.h"

#include <algorithm>
#include <vector>

#include "run/fatal_error.h"
#include "run/temporary_file.h"

namespace {

// Records copied in one request: 64 KB, in buffers reused from chunk to chunk.
constexpr std::int64_t kCopyChunk = 65536 / RecordSize;

}  // namespace

void compactDataFile(DataFile& data, const std::function<void(const NodeRecord&)>& onRemoved) {
  const char* place = "compactDataFile";
  File copy = createTemporaryFile(place);

  std::int64_t total = recordCount(data);
  std::vector<unsigned char> in, out;
  std::uint64_t written = 0;
  for (std::int64_t first = 1; first <= total; first += kCopyChunk) {
    std::int64_t count = std::min(kCopyChunk, total - first + 1);
    in.resize(static_cast<std::size_t>(count) * RecordSize);
    readRecordBytes(data, first, count, in.data(), place);
    out.clear();
    for (std::int64_t k = 0; k < count; ++k) {
      const unsigned char* bytes = in.data() + k * RecordSize;
      if (bytes[0] == static_cast<unsigned char>(NodeStatus::Removed)) {
        onRemoved(decodeRecord(bytes));
      } else {
        out.insert(out.end(), bytes, bytes + RecordSize);
      }
    }
    int result = platform::writeAt(copy.handle, written, out.data(), out.size());
    if (result != 0) fatalError(result, place);
    written += out.size();
  }
  closeFileOrStop(data.file, place);
  syncFileOrStop(copy, place);
  closeFileOrStop(copy, place);
}

void replaceDataFile(const std::string& dataFileName) {
  int result = platform::replaceFile(kTemporaryFileName, dataFileName);
  if (result != 0) fatalError(result, "replaceDataFile");
}
