// Finding line ends in a run of bytes many at a time: the line reader's search for the end of a
// line, and the seek's pass over whole lines that looks only at where each line begins.
#ifndef NETDELT_NODELIST_LINE_SCAN_H_
#define NETDELT_NODELIST_LINE_SCAN_H_

#include <cstdint>

// The first CR or LF in [from, to); `to` when there is none.
const char* findLineEnd(const char* from, const char* to);

// What scanLineStarts found: the line ends it passed (a LF, or a CR whose next byte is not a LF)
// and where the last of them stands; `candidate` is the line end after which the next line
// begins with one of the bytes asked for, nullptr when no line in the range does.
struct LineStartScan {
  std::int64_t lineEnds = 0;          // up to and including `candidate` when there is one
  const char* lastLineEnd = nullptr;  // the last line end counted; nullptr when none
  const char* candidate = nullptr;
};

// Scans [from, to) for line ends, stopping at the first one whose next byte is `first` or
// `second`. The byte at `to` must be readable: it tells whether a CR at `to - 1` is followed by a
// LF, and begins the line after a line end there.
LineStartScan scanLineStarts(const char* from, const char* to, char first, char second);

#endif  // NETDELT_NODELIST_LINE_SCAN_H_
