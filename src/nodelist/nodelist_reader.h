// The net's source as the rest of the program reads it: a line source with the line in hand.
#ifndef NETDELT_NODELIST_NODELIST_READER_H_
#define NETDELT_NODELIST_NODELIST_READER_H_

#include <cstdint>
#include <string>

#include "nodelist/line_source.h"

struct NodelistReader {
  LineSource source;
  std::string currentLine;  // empty until the first advance
  std::string displayName;  // the nodelist's name as found; empty in MAKENL mode
  std::int64_t lineNumber = 0;  // of the line in hand, from 1
  std::string sought;       // the start of the line the positioning looks for, while it does
};

// Opens `name` for reading.
NodelistReader openNodelistReader(const std::string& name, const std::string& displayName);

// Makes the next line of the source the line in hand; error 62 when there is none.
void advance(NodelistReader& reader, const char* place);

// Closes the source.
void closeNodelistReader(NodelistReader& reader, const char* place);

#endif  // NETDELT_NODELIST_NODELIST_READER_H_
