#include "nodelist/list_ending.h"

#include "base/fatal_error.h"
#include "nodelist/check_number.h"
#include "platform/error_numbers.h"

std::optional<ListEnding> listEndingOf(NodelistReader& reader) {
  constexpr Place place = Place::SeekSection;
  LineSource& source = reader.source;
  try {
    // The lines as the line reader splits them, so that this look and the run agree on where
    // each line and the data end. The first line states the check number.
    if (reader.lineNumber == 0 && !atEnd(source, place)) advance(reader, place);
    ListEnding ending;
    ending.lines = reader.lineNumber;
    while (skipLine(source, place)) ++ending.lines;
    ending.endMark = source.endMarkFound;
    ending.lastLineEnded = !source.dataSeen || source.lastDataByte == '\r' || source.lastDataByte == '\n';
    const std::string& stated = reader.firstLineCheckNumber;
    ending.checkNumberWrong = !stated.empty() && fiveDigits(computedCheckNumber(source, place)) != stated;
    return ending;
  } catch (const FatalError&) {
    // A file that cannot be read to its end tells nothing of how it ends.
    return std::nullopt;
  }
}

void noteEndingAtEntry(FatalError& stop, NodelistReader& reader) {
  if (stop.number == errors::MissingField) stop.ending = listEndingOf(reader);
}
