#include "nodelist/section.h"

#include <string>

#include "run/console.h"
#include "run/upper_case.h"

namespace {

void advanceUntil(NodelistReader& reader, const std::string& key) {
  while (reader.currentLine.compare(0, key.size(), key) != 0) advance(reader, "seekSection");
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
