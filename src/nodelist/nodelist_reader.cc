#include "nodelist/nodelist_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/fatal_error.h"
#include "nodelist/check_number.h"
#include "nodelist/line_scan.h"
#include "platform/error_numbers.h"

static_assert(kLineSlack >= kEntryScanReach, "the line in hand is split where it lies in the read buffer");

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfData = 26;

// Makes sure a byte of data is at hand unless the data is exhausted; false at the end of the
// file or at a Ctrl-Z. The Ctrl-Z is looked for once per read, so that finding a line's end looks
// for CR and LF only.
bool fill(LineSource& source, Place place) {
  if (source.position < source.dataEnd) return true;
  if (source.endMarkFound) return false;
  if (source.heldInBuffer) {
    // The line in hand outlives the bytes it was seen in.
    source.heldCopy.assign(source.split.line);
    source.split.line = source.heldCopy;
    source.heldInBuffer = false;
  }
  source.position = 0;
  source.filled = 0;
  source.dataEnd = 0;
  std::size_t got = source.positioned ? readAtOrStop(source.file, source.offset, source.buffer.data(),
                                                     source.buffer.size() - kLineSlack, place)
                                      : readOrStop(source.file, source.buffer.data(), source.buffer.size() - kLineSlack,
                                                   place);
  if (source.firstBytes.size() < kFirstBytesKept && source.offset == source.firstBytes.size()) {
    source.firstBytes.append(source.buffer.data(), std::min(got, kFirstBytesKept - source.firstBytes.size()));
  }
  source.offset += got;
  const void* mark = got > 0 ? std::memchr(source.buffer.data(), kEndOfData, got) : nullptr;
  source.filled = got;
  source.dataEnd = mark ? static_cast<std::size_t>(static_cast<const char*>(mark) - source.buffer.data()) : got;
  source.endMarkFound = mark != nullptr;
  if (source.dataEnd == 0) return false;
  source.dataSeen = true;
  source.lastDataByte = source.buffer[source.dataEnd - 1];
  return true;
}

// Reads the rest of the line at the position and its end, appending the line's bytes to `line`
// unless that is null. A line that runs past the buffer is taken on from the next read. True when
// a line end closed the line, false when the data ended it.
bool readRestOfLine(LineSource& source, std::string* line, Place place) {
  while (fill(source, place)) {
    const char* start = source.buffer.data() + source.position;
    const char* end = source.buffer.data() + source.dataEnd;
    const char* stop = findLineEnd(start, end);
    std::size_t length = static_cast<std::size_t>(stop - start);
    if (line != nullptr) line->append(start, length);
    source.position += length;
    // At the buffer's end the line goes on in the next read, or ends at a Ctrl-Z (left where it
    // is, so nothing after it is read) or at the end of the file.
    if (stop == end) continue;
    ++source.position;
    // CR LF is one line end; so is a CR alone (DOS files) and a LF alone (files from Linux).
    if (*stop == kCarriageReturn && fill(source, place) && source.buffer[source.position] == kLineFeed) {
      ++source.position;
    }
    return true;
  }
  return false;
}

// Appends to `line` the first bytes of the line at the position, up to `count` of them and not
// past its end, which is left unread.
void readLineHead(LineSource& source, std::string& line, std::size_t count, Place place) {
  while (line.size() < count && fill(source, place)) {
    const char* start = source.buffer.data() + source.position;
    const char* limit = start + std::min(count - line.size(), source.dataEnd - source.position);
    const char* stop = findLineEnd(start, limit);
    line.append(start, static_cast<std::size_t>(stop - start));
    source.position += static_cast<std::size_t>(stop - start);
    if (stop != limit) return;
  }
}

// The line in hand that does not lie whole in the buffer with its end: a copy, read on from the
// next reads as far as it goes.
[[gnu::noinline]] void takeLineCopied(LineSource& source, Place place) {
  source.split.line = {};
  source.heldInBuffer = false;
  source.heldCopy.clear();
  readRestOfLine(source, &source.heldCopy, place);
  source.split = splitEntry(source.heldCopy);
}

// The read for the next line when the buffer holds no more data; error 62 when the data has
// ended. The line in hand goes first, so that the read does not keep a copy of it.
[[gnu::noinline]] void readForLine(LineSource& source, Place place) {
  source.split.line = {};
  source.heldInBuffer = false;
  if (!fill(source, place)) fatalFileError(errors::UnexpectedEnd, place, source.file.name);
}

// Makes the next line the line in hand: a view of it where it lies whole in the buffer and its
// end is known there, else a copy. Error 62 when the data ended before a single byte of it.
void takeLine(LineSource& source, Place place) {
  if (source.position >= source.dataEnd) readForLine(source, place);
  const char* start = source.buffer.data() + source.position;
  const char* end = source.buffer.data() + source.dataEnd;
  if (std::size_t taken = splitEntryInBuffer(start, end, source.split)) {
    source.heldInBuffer = true;
    source.position += taken;
    return;
  }
  takeLineCopied(source, place);
}

// The first line of a nodelist states its check number; MAKENL.CTL's converted copy does not.
[[gnu::noinline]] void takeFirstLine(NodelistReader& reader) {
  reader.firstLineCheckNumber = statedCheckNumber(lineInHand(reader));
  if (reader.from == ReaderSource::Nodelist) reader.checkNumber = reader.firstLineCheckNumber;
}

bool beginsWith(std::string_view line, std::string_view key) {
  return line.size() >= key.size() && line.compare(0, key.size(), key) == 0;
}

}  // namespace

LineSource openLineSource(const std::string& name, Place place, std::size_t bufferSize) {
  LineSource source;
  source.file = openFileOrStop(name, platform::OpenMode::Read, place);
  source.buffer.resize((bufferSize < 1 ? 1 : bufferSize) + kLineSlack);
  return source;
}

bool atEnd(LineSource& source, Place place) { return !fill(source, place); }

bool endOfDataMarkNext(LineSource& source, Place place) { return !fill(source, place) && source.endMarkFound; }

void readLine(LineSource& source, std::string& line, Place place) {
  line.clear();
  if (!fill(source, place)) fatalFileError(errors::UnexpectedEnd, place, source.file.name);
  readRestOfLine(source, &line, place);
}

bool skipLine(LineSource& source, Place place) {
  if (!fill(source, place)) return false;
  readRestOfLine(source, nullptr, place);
  return true;
}

bool rereadLines(LineSource& source, Place place, const std::function<void(std::string_view, bool)>& take) {
  // The file goes to a source of its own for the pass, which reads at offsets, and comes back
  // after it; should the pass stop the run, that source closes it.
  LineSource again;
  again.file = std::move(source.file);
  again.buffer.resize(source.buffer.size());
  again.positioned = true;
  std::string line;
  while (fill(again, place)) {
    line.clear();
    bool ended = readRestOfLine(again, &line, place);
    take(line, ended);
  }
  source.file = std::move(again.file);
  return again.endMarkFound;
}

void closeLineSource(LineSource& source, Place place) { closeFileOrStop(source.file, place); }

NodelistReader openNodelistReader(const std::string& name, ReaderSource from, std::size_t bufferSize) {
  NodelistReader reader;
  reader.source = openLineSource(name, Place::OpenNodelistReader, bufferSize);
  reader.from = from;
  return reader;
}

void advanceByReading(NodelistReader& reader, Place place) {
  takeLine(reader.source, place);
  reader.source.split.lineNumber = ++reader.lineNumber;
  if (reader.lineNumber == 1) takeFirstLine(reader);
}

void advanceToLineBeginning(NodelistReader& reader, std::string_view key, std::string_view otherKey,
                            Place place) {
  auto wanted = [&](std::string_view line) {
    return beginsWith(line, key) || (!otherKey.empty() && beginsWith(line, otherKey));
  };
  if (reader.lineNumber == 0 || key.empty()) {
    // The first line is read whole: its end may give the edition's check number.
    advance(reader, place);
    if (wanted(lineInHand(reader))) return;
  }
  LineSource& source = reader.source;
  const std::size_t longest = std::max(key.size(), otherKey.size());
  const char first = key[0];
  const char second = otherKey.empty() ? first : otherKey[0];
  for (;;) {
    if (!fill(source, place)) {
      source.split.line = {};
      source.heldInBuffer = false;
      fatalFileError(errors::UnexpectedEnd, place, source.file.name);
    }
    // A line begins at the position. The lines that begin with neither first byte are passed
    // over in the buffer many bytes at a time; the others are compared where they stand.
    const char* data = source.buffer.data();
    const char* end = data + source.dataEnd;
    const char* lineStart = data + source.position;
    while (static_cast<std::size_t>(end - lineStart) >= longest) {
      if (*lineStart == first || *lineStart == second) {
        const char* headEnd = findLineEnd(lineStart, lineStart + longest);
        if (wanted(std::string_view(lineStart, static_cast<std::size_t>(headEnd - lineStart)))) {
          source.position = static_cast<std::size_t>(lineStart - data);
          takeLine(source, place);
          source.split.lineNumber = ++reader.lineNumber;
          return;
        }
      }
      // The byte after the scanned ones must be there: the last byte of the buffer is left to
      // the line-by-line reading below.
      LineStartScan scan = scanLineStarts(lineStart, end - 1, first, second);
      reader.lineNumber += scan.lineEnds;
      if (scan.candidate != nullptr) {
        lineStart = scan.candidate + 1;
        continue;
      }
      if (scan.lastLineEnd != nullptr) lineStart = scan.lastLineEnd + 1;
      break;
    }
    // The line that runs past the buffer (or too near its end to compare there): its first
    // bytes are read as far as the comparison needs, the rest only when it is the one.
    source.position = static_cast<std::size_t>(lineStart - data);
    source.split.line = {};
    source.heldInBuffer = false;
    source.heldCopy.clear();
    readLineHead(source, source.heldCopy, longest, place);
    bool found = wanted(source.heldCopy);
    readRestOfLine(source, found ? &source.heldCopy : nullptr, place);
    ++reader.lineNumber;
    source.split = splitEntry(source.heldCopy, reader.lineNumber);
    if (found) return;
  }
}

void closeNodelistReader(NodelistReader& reader, Place place) {
  closeLineSource(reader.source, place);
  reader.copy = TemporaryName();
}
