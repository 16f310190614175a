#include "nodelist/section.h"

#include "base/fatal_error.h"
#include "nodelist/list_ending.h"
#include "nodelist/source_kind.h"
#include "platform/error_numbers.h"

namespace {

bool beginsWith(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// Moves on to the next line that begins with `key` (or with `orElse`, when not empty): the
// first line on a reader that has just been opened, which is how every search but the Host's
// begins, and the Host's starts from its zone's line, which never begins with "Host,". A file
// that ends first stops the run with error 62, the key it sought in the stop, and what the file
// is and how it ends, which may tell why no such line was found.
void advanceToKey(NodelistReader& reader, const std::string& key, const std::string& orElse) {
  try {
    advanceToLineBeginning(reader, key, orElse, Place::SeekSection);
  } catch (FatalError& stop) {
    stop.sought = key;
    if (stop.number == errors::UnexpectedEnd) {
      stop.cause = Cause::NoSuchLine;
      // The reader has read the file to its end: what it saw tells what the file is and how
      // it ends.
      stop.sourceKind = sourceKindOfHead(reader.source.firstBytes);
      stop.ending = listEndingOf(reader);
    }
    throw;
  }
}

// A note (";S") or a nodelist compiler's error line (";E"): anything that begins with ";" but
// the bare ";" that ends a section.
bool isCommentLine(std::string_view line) { return line.size() > 1 && line[0] == ';'; }

}  // namespace

void seekZone(NodelistReader& reader, const std::string& zone) { advanceToKey(reader, "Zone," + zone + ",", {}); }

void seekMakenlHost(NodelistReader& reader, const std::string& net) {
  const std::string key = "Host," + net + ",";
  reader.endsBeforeNextNet = true;
  // The copy of a control file is small: a look through it line by line, and a second opening
  // when the net is not in it, cost little.
  while (!atEnd(reader.source, Place::SeekSection)) {
    advance(reader, Place::SeekSection);
    if (beginsWith(lineInHand(reader), key)) return;
  }
  // A net's own control file whose Host line carries another number: read as it always was,
  // from its first Host line (the section's watch warns of it). The copy is opened again under
  // its name, so it must still be the file read, and it stays the run's until the new reader
  // closes.
  std::string name = reader.source.file.name;
  const ReaderSource from = reader.from;
  platform::FileIdentity read = identityOrStop(reader.source.file, Place::SeekSection);
  TemporaryName copy = std::move(reader.copy);
  closeNodelistReader(reader, Place::SeekSection);
  reader = openNodelistReader(name, from);
  refuseAnotherFile(reader.source.file, read, Place::SeekSection);
  reader.copy = std::move(copy);
  reader.endsBeforeNextNet = true;
  advanceToKey(reader, "Host,", {});
}

namespace {

// Stops a search for the line `key` of `file` with error 62 for `cause`, naming the line that
// tells why.
[[noreturn]] void refuseAtLine(Cause cause, const std::string& file, const std::string& key, std::int64_t lineNumber,
                               std::string_view line) {
  FatalError stop{errors::UnexpectedEnd, Place::SeekSection, file};
  stop.cause = cause;
  stop.sought = key;
  stop.lineNumber = lineNumber;
  stop.line = std::string(line);
  throw stop;
}

// After the search for the net's Host line failed: a stop that says that the zone's line
// "Region," net "," makes zone:net a region, when the zone has one.
void refuseRegion(const NodelistReader& failed, const std::string& zone, const std::string& net,
                  const std::string& key) {
  const std::string regionKey = "Region," + net + ",";
  std::int64_t lineNumber = 0;
  std::string line;
  try {
    NodelistReader reader = openNodelistReader(failed.source.file.name, failed.from);
    advanceToKey(reader, "Zone," + zone + ",", {});
    advanceToLineBeginning(reader, regionKey, "Zone,", Place::SeekSection);
    if (!beginsWith(lineInHand(reader), regionKey)) return;
    lineNumber = reader.lineNumber;
    line = std::string(lineInHand(reader));
  } catch (const FatalError&) {
    return;
  }
  refuseAtLine(Cause::NetIsRegion, failed.source.file.name, key, lineNumber, line);
}

}  // namespace

void seekHostInZone(NodelistReader& reader, const std::string& zone, const std::string& net) {
  const std::string key = "Host," + net + ",";
  const std::string nextZone = "Zone,";
  try {
    advanceToKey(reader, key, nextZone);
  } catch (const FatalError& stop) {
    if (stop.number == errors::UnexpectedEnd) refuseRegion(reader, zone, net, key);
    throw;
  }
  // The next zone's nets are not this zone's, however alike their numbers are: following one
  // of them would report another net's nodes and delete every real one.
  if (beginsWith(lineInHand(reader), nextZone)) {
    refuseRegion(reader, zone, net, key);
    refuseAtLine(Cause::NetNotInZone, reader.source.file.name, key, reader.lineNumber, lineInHand(reader));
  }
}

void advanceInSectionLineByLine(NodelistReader& reader, Place place) {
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
      stop.cause = Cause::ListEndsInsideNet;
      stop.lineNumber = reader.lineNumber;
      stop.line = std::string(lineInHand(reader));
      throw stop;
    }
    advance(reader, place);
  } while (isCommentLine(lineInHand(reader)));
  if (reader.endsBeforeNextNet && beginsAnotherNet(entryInHand(reader))) reader.endedBeforeNextNet = true;
}
