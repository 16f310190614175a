// Text lines read from a file the DOS way: CR ends a line and one LF right after it is eaten,
// a lone LF is data, and Ctrl-Z ends the data for good.
#ifndef NETDELT_NODELIST_LINE_SOURCE_H_
#define NETDELT_NODELIST_LINE_SOURCE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "base/file.h"

struct LineSource {
  File file;
  std::vector<char> buffer;
  std::size_t position = 0;  // next unread byte in `buffer`
  std::size_t filled = 0;    // bytes of `buffer` holding data
};

// Opens `name` for reading; `bufferSize` is the size of each read from the file.
LineSource openLineSource(const std::string& name, const char* place,
                          std::size_t bufferSize = 64 * 1024);

// True when no byte is left, or the next byte is a Ctrl-Z.
bool atEnd(LineSource& source, const char* place);

// Reads the next line into `line`. Stops the run with error 62 when the data ended before a
// single byte of a line.
void readLine(LineSource& source, std::string& line, const char* place);

// Closes the file.
void closeLineSource(LineSource& source, const char* place);

#endif  // NETDELT_NODELIST_LINE_SOURCE_H_
