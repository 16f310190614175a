#include "nodelist/list_ending.h"

#include <string_view>

#include "base/fatal_error.h"
#include "base/file.h"
#include "nodelist/check_number.h"
#include "nodelist/nodelist_reader.h"
#include "platform/error_numbers.h"

std::optional<ListEnding> lookAtListEnding(const std::string& name) {
  LineSource source;
  if (!openToLookAt(name, source.file)) return std::nullopt;
  source.buffer.resize(64 * 1024);
  try {
    // The lines as the line reader splits them, so that this look and the run agree on where
    // each line and the data end.
    ListEnding ending;
    std::string firstLine;
    ending.endMark = rereadLines(source, Place::SeekSection, [&](std::string_view line, bool ended) {
      if (ending.lines++ == 0) firstLine = line;
      ending.lastLineEnded = ended;
    });
    std::string stated = statedCheckNumber(firstLine);
    ending.checkNumberWrong =
        !stated.empty() && fiveDigits(computedCheckNumber(source, Place::SeekSection)) != stated;
    return ending;
  } catch (const FatalError&) {
    // A file that cannot be read to its end tells nothing of how it ends.
    return std::nullopt;
  }
}

void noteEndingAtEntry(FatalError& stop, const std::string& name) {
  if (stop.number == errors::MissingField) stop.ending = lookAtListEnding(name);
}
