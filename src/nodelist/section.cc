#include "nodelist/section.h"

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

namespace {

bool beginsWith(const std::string& line, const std::string& key) { return line.compare(0, key.size(), key) == 0; }

void advanceUntil(NodelistReader& reader, const std::string& key) {
  reader.sought = key;
  if (!beginsWith(reader.currentLine, key)) advanceToLineBeginning(reader, key, {}, "seekSection");
  reader.sought.clear();
}

// A note (";S") or a nodelist compiler's error line (";E"): anything that begins with ";" but
// the bare ";" that ends a section.
bool isCommentLine(const std::string& line) { return line.size() > 1 && line[0] == ';'; }

}  // namespace

void seekZone(NodelistReader& reader, const std::string& zone) { advanceUntil(reader, "Zone," + zone + ","); }

void seekFirstHost(NodelistReader& reader) { advanceUntil(reader, "Host,"); }

void seekHostInZone(NodelistReader& reader, const std::string& zone, const std::string& net) {
  const std::string key = "Host," + net + ",";
  const std::string nextZone = "Zone,";
  reader.sought = key;
  if (!beginsWith(reader.currentLine, key)) {
    advanceToLineBeginning(reader, key, nextZone, "seekSection");
    // The next zone's nets are not this zone's, however alike their numbers are: following one
    // of them would report another net's nodes and delete every real one.
    if (beginsWith(reader.currentLine, nextZone)) {
      throw FatalError{errors::UnexpectedEnd, "seekSection", reader.source.file.name,
                       "net " + net + " is not in zone " + zone + " of " + reader.displayName +
                           " (the next zone, line " + std::to_string(reader.lineNumber) +
                           ", begins before any \"" + key + "\" line)"};
    }
  }
  reader.sought.clear();
}

bool atSectionEnd(const NodelistReader& reader) { return reader.endedAtFileEnd || reader.currentLine == ";"; }

void advanceInSection(NodelistReader& reader, const char* place) {
  // Nodelists carry notes (";S") and a compiler's error lines (";E") inside nets: neither is a
  // node, and only the bare ";" ends the section -- or the end of the list. The last net of a
  // list is closed by comment lines and a Ctrl-Z, never by a ";"; a file that ends right after
  // an entry, with no end-of-file mark, may have been cut short there.
  do {
    if (atEnd(reader.source, place)) {
      if (endOfDataMarkNext(reader.source, place) || isCommentLine(reader.currentLine)) {
        reader.endedAtFileEnd = true;
        return;
      }
      fatalFileError(errors::UnexpectedEnd, place, reader.source.file.name);
    }
    advance(reader, place);
  } while (isCommentLine(reader.currentLine));
}
