#include "nodelist/section.h"

#include <string>

#include "base/console.h"
#include "base/upper_case.h"

namespace {

void advanceUntil(NodelistReader& reader, const std::string& key) {
  reader.sought = key;
  while (reader.currentLine.compare(0, key.size(), key) != 0) advance(reader, "seekSection");
  reader.sought.clear();
}

}  // namespace

void seekSection(NodelistReader& reader, const RunSettings& settings) {
  if (settings.makenlMode) {
    printLine("Reading nodelist  . . .");
    advanceUntil(reader, "Host,");
    return;
  }
  advanceUntil(reader, "Zone," + settings.zone + ",");
  printLine("Reading nodelist " + upperCase(reader.displayName) + " . . .");
  advanceUntil(reader, "Host," + settings.net + ",");
}

bool atSectionEnd(const NodelistReader& reader) { return reader.currentLine == ";"; }

void advanceInSection(NodelistReader& reader, const char* place) {
  // Nodelists carry notes (";S") and a compiler's error lines (";E") inside nets: neither is a
  // node, and only the bare ";" ends the section.
  do {
    advance(reader, place);
  } while (reader.currentLine.size() > 1 && reader.currentLine[0] == ';');
}
