#include "nodelist/nodelist_reader.h"

NodelistReader openNodelistReader(const std::string& name, const std::string& displayName) {
  NodelistReader reader;
  reader.source = openLineSource(name, "openNodelistReader");
  reader.displayName = displayName;
  return reader;
}

void advance(NodelistReader& reader, const char* place) {
  readLine(reader.source, reader.currentLine, place);
  ++reader.lineNumber;
}

void closeNodelistReader(NodelistReader& reader, const char* place) {
  closeLineSource(reader.source, place);
}
