#include "nodelist/section.h"

#include "base/fatal_error.h"
#include "platform/error_numbers.h"

namespace {

bool beginsWith(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// Moves on to the line that begins with `key` (or with `orElse`, when not empty); a file that
// ends first stops the run with error 62, the key it sought in the stop.
void advanceToKey(NodelistReader& reader, const std::string& key, const std::string& orElse) {
  if (beginsWith(lineInHand(reader), key)) return;
  try {
    advanceToLineBeginning(reader, key, orElse, Place::SeekSection);
  } catch (FatalError& stop) {
    stop.sought = key;
    throw;
  }
}

// A note (";S") or a nodelist compiler's error line (";E"): anything that begins with ";" but
// the bare ";" that ends a section.
bool isCommentLine(std::string_view line) { return line.size() > 1 && line[0] == ';'; }

}  // namespace

void seekZone(NodelistReader& reader, const std::string& zone) { advanceToKey(reader, "Zone," + zone + ",", {}); }

void seekFirstHost(NodelistReader& reader) { advanceToKey(reader, "Host,", {}); }

void seekHostInZone(NodelistReader& reader, const std::string& zone, const std::string& net) {
  const std::string key = "Host," + net + ",";
  const std::string nextZone = "Zone,";
  advanceToKey(reader, key, nextZone);
  // The next zone's nets are not this zone's, however alike their numbers are: following one
  // of them would report another net's nodes and delete every real one.
  if (beginsWith(lineInHand(reader), nextZone)) {
    FatalError stop{errors::UnexpectedEnd, Place::SeekSection, reader.source.file.name,
                    "net " + net + " is not in zone " + zone + " of " + reader.displayName + " (the next zone, line " +
                        std::to_string(reader.lineNumber) + ", begins before any \"" + key + "\" line)"};
    stop.sought = key;
    throw stop;
  }
}

bool atSectionEnd(const NodelistReader& reader) { return reader.endedAtFileEnd || lineInHand(reader) == ";"; }

void advanceInSection(NodelistReader& reader, Place place) {
  // Nodelists carry notes (";S") and a compiler's error lines (";E") inside nets: neither is a
  // node, and only the bare ";" ends the section -- or the end of the list. The last net of a
  // list is closed by comment lines and a Ctrl-Z, never by a ";"; a file that ends right after
  // an entry, with no end-of-file mark, may have been cut short there.
  do {
    if (atEnd(reader.source, place)) {
      if (endOfDataMarkNext(reader.source, place) || isCommentLine(lineInHand(reader))) {
        reader.endedAtFileEnd = true;
        return;
      }
      FatalError stop{errors::UnexpectedEnd, place, reader.source.file.name};
      stop.lineNumber = reader.lineNumber;
      stop.line = std::string(lineInHand(reader));
      throw stop;
    }
    advance(reader, place);
  } while (isCommentLine(lineInHand(reader)));
}
