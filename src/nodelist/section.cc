#include "nodelist/section.h"

namespace {

void advanceUntil(NodelistReader& reader, const std::string& key) {
  reader.sought = key;
  while (reader.currentLine.compare(0, key.size(), key) != 0) advance(reader, "seekSection");
  reader.sought.clear();
}

}  // namespace

void seekZone(NodelistReader& reader, const std::string& zone) { advanceUntil(reader, "Zone," + zone + ","); }

void seekHost(NodelistReader& reader, const std::optional<std::string>& net) {
  advanceUntil(reader, net ? "Host," + *net + "," : std::string("Host,"));
}

bool atSectionEnd(const NodelistReader& reader) { return reader.currentLine == ";"; }

void advanceInSection(NodelistReader& reader, const char* place) {
  // Nodelists carry notes (";S") and a compiler's error lines (";E") inside nets: neither is a
  // node, and only the bare ";" ends the section.
  do {
    advance(reader, place);
  } while (reader.currentLine.size() > 1 && reader.currentLine[0] == ';');
}
