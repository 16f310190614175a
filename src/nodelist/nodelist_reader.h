// Reading the net's source: text lines as DOS and Linux write them (a line ends at CR, at CR LF
// or at a LF alone, and Ctrl-Z ends the data for good), and the reader that keeps the line in
// hand.
#ifndef NETDELT_NODELIST_NODELIST_READER_H_
#define NETDELT_NODELIST_NODELIST_READER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "base/file.h"
#include "base/temporary_file.h"
#include "nodelist/entry.h"

// Bytes that may be read after the end of a line in hand that lies in the read buffer (see
// lineHasSlack): the buffer is that much longer than its reads.
inline constexpr std::size_t kLineSlack = 64;

struct LineSource {
  File file;
  std::vector<char> buffer;  // the reads' size, and kLineSlack more
  std::size_t position = 0;  // next unread byte in `buffer`
  std::size_t filled = 0;    // bytes of `buffer` holding data
  // Where the data in `buffer` ends: `filled`, or the first Ctrl-Z, looked for once per read.
  std::size_t dataEnd = 0;
  bool endMarkFound = false;  // a Ctrl-Z stands at `dataEnd`: nothing after it is read
  // When set, the source reads at `offset` and on, leaving the file's position alone: a second
  // pass over a file that another source reads in order.
  bool positioned = false;
  std::uint64_t offset = 0;
  // The line in hand of a NodelistReader, split as it was found (`split.line`): where it lies
  // whole in `buffer`, a view of it there (no copy); else, and before the buffer is read into
  // again, in `heldCopy`. So a source is moved only before its first line (a short copy moves
  // with the string that holds it).
  EntrySplit split;
  bool heldInBuffer = false;
  std::string heldCopy;
  // What the reads showed, for the words of a stop: the file's first bytes (up to
  // kFirstBytesKept, as read, a Ctrl-Z and all), and the last byte of the data read so far.
  std::string firstBytes;
  bool dataSeen = false;
  char lastDataByte = 0;
};

// The first bytes of a file that a source keeps: the longest mark of an archive fits.
inline constexpr std::size_t kFirstBytesKept = 8;

// Opens `name` for reading; `bufferSize` is the size of each read from the file.
LineSource openLineSource(const std::string& name, Place place,
                          std::size_t bufferSize = 64 * 1024);

// True when no byte is left, or the next byte is a Ctrl-Z.
bool atEnd(LineSource& source, Place place);

// True when the next byte is a Ctrl-Z.
bool endOfDataMarkNext(LineSource& source, Place place);

// Reads the next line into `line`. Stops the run with error 62 when the data ended before a
// single byte of a line.
void readLine(LineSource& source, std::string& line, Place place);

// Reads past the next line without keeping it. False when the data has ended.
bool skipLine(LineSource& source, Place place);

// Reads the source's file once more from its start, as readLine splits it, and gives each line
// to `take` with whether a line end closed it (the last line may have none). The source reads on
// afterwards where it was. True when a Ctrl-Z ended the data, false when the file's end did.
bool rereadLines(LineSource& source, Place place, const std::function<void(std::string_view, bool)>& take);

// Closes the file.
void closeLineSource(LineSource& source, Place place);

// What a NodelistReader reads: a nodelist, whose first line may state its check number, or the
// run's converted copy of MAKENL.CTL, which states none whatever its first line ends with.
enum class ReaderSource { Nodelist, MakenlCopy };

struct NodelistReader {
  // The converted MAKENL.CTL that `source` reads, removed once it is closed (declared first, so
  // that it goes after the file also when a stop unwinds): the new data file may take its name.
  TemporaryName copy;
  LineSource source;  // holds the line in hand: see lineInHand
  ReaderSource from = ReaderSource::Nodelist;
  std::int64_t lineNumber = 0;  // of the line in hand, from 1
  std::string checkNumber;  // the five digits that end a nodelist's first line, if they do
  std::string firstLineCheckNumber;  // the same for any source, a converted MAKENL.CTL too
  bool endedAtFileEnd = false;  // the section ended at the end of the file, not at a ";" line
  // MAKENL mode: the section also ends before a line that begins another net, zone or region.
  bool endsBeforeNextNet = false;
  bool endedBeforeNextNet = false;  // it did: the line in hand is that line, not the section's
};

// Opens `name` for reading; `bufferSize` is the size of each read from the file.
NodelistReader openNodelistReader(const std::string& name, ReaderSource from,
                                  std::size_t bufferSize = 64 * 1024);

// The line in hand, empty until the first advance: good until the reader moves on.
inline std::string_view lineInHand(const NodelistReader& reader) { return reader.source.split.line; }

// The line in hand split into its fields, as it was read: good until the reader moves on.
inline const EntrySplit& entryInHand(const NodelistReader& reader) { return reader.source.split; }

// True when kLineSlack bytes after the end of the line in hand may be read too (their values
// are of no account): a field of the line can then be compared many bytes at a time.
inline bool lineHasSlack(const NodelistReader& reader) { return reader.source.heldInBuffer; }

// advance for the first line, and for a line that does not lie whole in the buffer with its end.
void advanceByReading(NodelistReader& reader, Place place);

// Makes the next line of the source the line in hand; error 62 when there is none. A line of
// the buffer is split where it lies, with no call but the split's.
inline void advance(NodelistReader& reader, Place place) {
  LineSource& source = reader.source;
  if (reader.lineNumber != 0 && source.position < source.dataEnd) {
    const char* data = source.buffer.data();
    if (std::size_t taken = splitEntryInBuffer(data + source.position, data + source.dataEnd, source.split)) {
      source.heldInBuffer = true;
      source.position += taken;
      source.split.lineNumber = ++reader.lineNumber;
      return;
    }
  }
  advanceByReading(reader, place);
}

// Makes the next line that begins with `key`, or with `otherKey` when that is not empty, the
// line in hand, as advancing line by line until one does would. The lines passed over are
// counted but not copied, and only their first bytes are compared: most of a nodelist lies
// before the net's section. Error 62 when the data ends first.
void advanceToLineBeginning(NodelistReader& reader, std::string_view key, std::string_view otherKey,
                            Place place);

// Closes the source, and removes it when it is the run's copy of MAKENL.CTL.
void closeNodelistReader(NodelistReader& reader, Place place);

#endif  // NETDELT_NODELIST_NODELIST_READER_H_
