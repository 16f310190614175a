#include "nodelist/nodelist_reader.h"

#include "base/fatal_error.h"
#include "nodelist/check_number.h"
#include "platform/error_numbers.h"

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfData = 26;

// Makes sure a byte is at hand unless the file is exhausted; false at the end of the file.
bool fill(LineSource& source, const char* place) {
  if (source.position < source.filled) return true;
  source.position = 0;
  source.filled = 0;
  std::size_t got = readOrStop(source.file, source.buffer.data(), source.buffer.size(), place);
  source.filled = got;
  return got > 0;
}

}  // namespace

LineSource openLineSource(const std::string& name, const char* place, std::size_t bufferSize) {
  LineSource source;
  source.file = openFileOrStop(name, platform::OpenMode::Read, place);
  source.buffer.resize(bufferSize < 1 ? 1 : bufferSize);
  return source;
}

bool atEnd(LineSource& source, const char* place) {
  return !fill(source, place) || source.buffer[source.position] == kEndOfData;
}

bool endOfDataMarkNext(LineSource& source, const char* place) {
  return fill(source, place) && source.buffer[source.position] == kEndOfData;
}

void readLine(LineSource& source, std::string& line, const char* place) {
  line.clear();
  while (fill(source, place)) {
    const char* start = source.buffer.data() + source.position;
    const char* end = source.buffer.data() + source.filled;
    const char* stop = start;
    while (stop != end && *stop != kCarriageReturn && *stop != kLineFeed && *stop != kEndOfData) ++stop;
    std::size_t length = static_cast<std::size_t>(stop - start);
    line.append(start, length);
    source.position += length;
    if (stop == end) continue;
    // A Ctrl-Z ends the data; it is left where it is, so nothing after it is read.
    if (*stop == kEndOfData) break;
    ++source.position;
    // CR LF is one line end; so is a CR alone (DOS files) and a LF alone (files from Linux).
    if (*stop == kCarriageReturn && fill(source, place) && source.buffer[source.position] == kLineFeed) {
      ++source.position;
    }
    return;
  }
  if (line.empty()) fatalFileError(errors::UnexpectedEnd, place, source.file.name);
}

void closeLineSource(LineSource& source, const char* place) { closeFileOrStop(source.file, place); }

NodelistReader openNodelistReader(const std::string& name, const std::string& displayName) {
  NodelistReader reader;
  reader.source = openLineSource(name, "openNodelistReader");
  reader.displayName = displayName;
  return reader;
}

void advance(NodelistReader& reader, const char* place) {
  readLine(reader.source, reader.currentLine, place);
  if (++reader.lineNumber == 1) reader.checkNumber = statedCheckNumber(reader.currentLine);
}

void closeNodelistReader(NodelistReader& reader, const char* place) {
  closeLineSource(reader.source, place);
}
