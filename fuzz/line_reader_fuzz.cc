// The line reader on hostile bytes. The first input byte picks the read buffer's size (1..64),
// so that a CR LF, a LF, a Ctrl-Z or the file's end falls on every side of a refill; the rest is the
// file. The lines read must be exactly the lines the reading rules give, and the source must
// then be at its end, with a further read stopping with error 62. The seek over whole lines must
// stop on exactly the lines of those that begin with its keys, with their line numbers, and then
// stop with error 62 after the last line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "fuzz_support.h"
#include "nodelist/nodelist_reader.h"
#include "platform/error_numbers.h"

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfData = 26;

// The rules written out plainly: the data is everything before the first Ctrl-Z; a line ends at
// a CR (with one LF right after it eaten), at a LF alone, or at the end of the data.
std::vector<std::string> expectedLines(std::string_view file) {
  std::string_view data = file.substr(0, file.find(kEndOfData));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < data.size()) {
    std::size_t end = data.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines.emplace_back(data.substr(at));
      break;
    }
    lines.emplace_back(data.substr(at, end - at));
    at = end + 1;
    if (data[end] == kCarriageReturn && at < data.size() && data[at] == kLineFeed) ++at;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::size_t bufferSize = 1 + data[0] % 64;
  std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = scratchDirectory() + "/input";
  writeWholeFile(path, file);

  std::vector<std::string> lines;
  bool stoppedAtEnd = false;
  try {
    LineSource source = openLineSource(path, Place::OpenNodelistReader, bufferSize);
    std::string line;
    while (!atEnd(source, Place::OpenNodelistReader)) {
      readLine(source, line, Place::OpenNodelistReader);
      lines.push_back(line);
    }
    FUZZ_CHECK(atEnd(source, Place::OpenNodelistReader), data, size);  // asking again changes nothing
    try {
      readLine(source, line, Place::OpenNodelistReader);
    } catch (const FatalError& error) {
      FUZZ_CHECK(error.number == errors::UnexpectedEnd, data, size);
      stoppedAtEnd = true;
    }
    closeLineSource(source, Place::OpenNodelistReader);
  } catch (const FatalError&) {
    // Reading up to the end never runs past it.
    propertyFailed("a fatal error before the end of the data", data, size);
  }
  FUZZ_CHECK(stoppedAtEnd, data, size);

  for (const std::string& line : lines) {
    FUZZ_CHECK(line.find(kCarriageReturn) == std::string::npos, data, size);
    FUZZ_CHECK(line.find(kLineFeed) == std::string::npos, data, size);
    FUZZ_CHECK(line.find(kEndOfData) == std::string::npos, data, size);
  }
  FUZZ_CHECK(lines == expectedLines(file), data, size);

  // Joined back with the ends they had, the lines give the data up to its first Ctrl-Z.
  std::string_view rest = file.substr(0, file.find(kEndOfData));
  for (const std::string& line : lines) {
    FUZZ_CHECK(rest.substr(0, line.size()) == line, data, size);
    rest.remove_prefix(line.size());
    if (rest.empty()) {
      FUZZ_CHECK(&line == &lines.back(), data, size);  // only the last line ends with the data
      break;
    }
    FUZZ_CHECK(rest[0] == kCarriageReturn || rest[0] == kLineFeed, data, size);
    bool carriageReturn = rest[0] == kCarriageReturn;
    rest.remove_prefix(1);
    if (carriageReturn && !rest.empty() && rest[0] == kLineFeed) rest.remove_prefix(1);
  }
  FUZZ_CHECK(rest.empty(), data, size);

  // The seek, from the start to the end of the file, against the lines found above.
  const std::string key = "Host,1";
  const std::string otherKey = "Zone,";
  std::vector<std::int64_t> expectedNumbers;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (lines[k].compare(0, key.size(), key) == 0 || lines[k].compare(0, otherKey.size(), otherKey) == 0) {
      expectedNumbers.push_back(static_cast<std::int64_t>(k) + 1);
    }
  }
  std::vector<std::int64_t> numbers;
  bool seekStopped = false;
  try {
    NodelistReader reader = openNodelistReader(path, ReaderSource::Nodelist, bufferSize);
    try {
      for (;;) {
        advanceToLineBeginning(reader, key, otherKey, Place::OpenNodelistReader);
        FUZZ_CHECK(reader.lineNumber >= 1 && reader.lineNumber <= static_cast<std::int64_t>(lines.size()), data, size);
        FUZZ_CHECK(lineInHand(reader) == lines[static_cast<std::size_t>(reader.lineNumber - 1)], data, size);
        numbers.push_back(reader.lineNumber);
      }
    } catch (const FatalError& error) {
      FUZZ_CHECK(error.number == errors::UnexpectedEnd, data, size);
      FUZZ_CHECK(reader.lineNumber == static_cast<std::int64_t>(lines.size()), data, size);
      FUZZ_CHECK(lineInHand(reader).empty(), data, size);
      seekStopped = true;
    }
    closeNodelistReader(reader, Place::OpenNodelistReader);
  } catch (const FatalError&) {
    propertyFailed("a fatal error outside the seek", data, size);
  }
  FUZZ_CHECK(seekStopped, data, size);
  FUZZ_CHECK(numbers == expectedNumbers, data, size);
  return 0;
}
