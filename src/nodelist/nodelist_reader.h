// Reading the net's source: text lines as DOS and Linux write them (a line ends at CR, at CR LF
// or at a LF alone, and Ctrl-Z ends the data for good), and the reader that keeps the line in
// hand.
#ifndef NETDELT_NODELIST_NODELIST_READER_H_
#define NETDELT_NODELIST_NODELIST_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "base/file.h"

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
  // The line in hand of a NodelistReader: where it lies whole in `buffer`, a view of it there
  // (no copy); else, and before the buffer is read into again, in `heldCopy`. So a source is
  // moved only before its first line (a short copy moves with the string that holds it).
  std::string_view held;
  bool heldInBuffer = false;
  std::string heldCopy;
};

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

// Closes the file.
void closeLineSource(LineSource& source, Place place);

struct NodelistReader {
  LineSource source;  // holds the line in hand: see lineInHand
  std::string displayName;  // the nodelist's name as found; empty in MAKENL mode
  std::int64_t lineNumber = 0;  // of the line in hand, from 1
  std::string checkNumber;  // the five digits that end the file's first line, if they do
  bool endedAtFileEnd = false;  // the section ended at the end of the file, not at a ";" line
};

// Opens `name` for reading; `bufferSize` is the size of each read from the file.
NodelistReader openNodelistReader(const std::string& name, const std::string& displayName,
                                  std::size_t bufferSize = 64 * 1024);

// The line in hand, empty until the first advance: good until the reader moves on.
inline std::string_view lineInHand(const NodelistReader& reader) { return reader.source.held; }

// True when kLineSlack bytes after the end of the line in hand may be read too (their values
// are of no account): a field of the line can then be compared many bytes at a time.
inline bool lineHasSlack(const NodelistReader& reader) { return reader.source.heldInBuffer; }

// Makes the next line of the source the line in hand; error 62 when there is none.
void advance(NodelistReader& reader, Place place);

// Makes the next line that begins with `key`, or with `otherKey` when that is not empty, the
// line in hand, as advancing line by line until one does would. The lines passed over are
// counted but not copied, and only their first bytes are compared: most of a nodelist lies
// before the net's section. Error 62 when the data ends first.
void advanceToLineBeginning(NodelistReader& reader, std::string_view key, std::string_view otherKey,
                            Place place);

// Closes the source.
void closeNodelistReader(NodelistReader& reader, Place place);

#endif  // NETDELT_NODELIST_NODELIST_READER_H_
