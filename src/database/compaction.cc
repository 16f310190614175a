#include "database/compaction.h"

#include <algorithm>
#include <vector>

#include "nodelist/makenl_control.h"
#include "platform/error_numbers.h"
#include "run/fatal_error.h"

namespace {

// Records copied in one request: 64 KB, in buffers reused from chunk to chunk.
constexpr std::int64_t kCopyChunk = 65536 / RecordSize;

}  // namespace

void compactDataFile(DataFile& data, const std::function<void(const NodeRecord&)>& onRemoved) {
  const char* place = "compactDataFile";
  switch (platform::pathKind(kTemporaryFileName)) {
    case platform::PathKind::Missing:
      break;
    case platform::PathKind::Regular: {
      int result = platform::removeFile(kTemporaryFileName);
      if (result != 0) fatalError(result, place);
      break;
    }
    default:
      // A link, a directory or a device under the temporary name is never written through.
      fatalError(errors::PathFileAccess, place);
  }
  File copy = openFileOrStop(kTemporaryFileName, platform::OpenMode::CreateNewNoFollow, place);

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
