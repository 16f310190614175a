#include "nodelist/list_ending.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "base/file.h"
#include "nodelist/check_number.h"
#include "platform/error_numbers.h"

namespace {

constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfData = 26;

// Counts the lines, finds the data's end and keeps the first line.
void scanList(const File& file, ListEnding& ending, std::string& firstLine) {
  std::vector<char> buffer(64 * 1024);
  std::uint64_t offset = 0;
  bool afterCarriageReturn = false;
  bool inFirstLine = true;
  char last = kLineFeed;  // no byte yet: no line begun
  for (;;) {
    std::size_t got = readAtOrStop(file, offset, buffer.data(), buffer.size(), Place::SeekSection);
    if (got == 0) break;
    offset += got;
    for (std::size_t k = 0; k < got; ++k) {
      char c = buffer[k];
      if (c == kEndOfData) {
        ending.endMark = true;
        ending.lastLineEnded = last == kCarriageReturn || last == kLineFeed;
        if (!ending.lastLineEnded) ++ending.lines;
        return;
      }
      bool eaten = afterCarriageReturn && c == kLineFeed;
      afterCarriageReturn = c == kCarriageReturn;
      last = c;
      if (eaten) continue;
      if (c == kCarriageReturn || c == kLineFeed) {
        ++ending.lines;
        inFirstLine = false;
      } else if (inFirstLine) {
        firstLine += c;
      }
    }
  }
  ending.lastLineEnded = last == kCarriageReturn || last == kLineFeed;
  if (!ending.lastLineEnded) ++ending.lines;
}

std::string fiveDigits(std::uint16_t number) {
  char text[8];
  std::snprintf(text, sizeof text, "%05u", static_cast<unsigned>(number));
  return text;
}

}  // namespace

std::optional<ListEnding> lookAtListEnding(const std::string& name) {
  File file;
  if (!openToLookAt(name, file)) return std::nullopt;
  try {
    ListEnding ending;
    std::string firstLine;
    scanList(file, ending, firstLine);
    std::string stated = statedCheckNumber(firstLine);
    ending.checkNumberWrong = !stated.empty() && fiveDigits(computedCheckNumber(file, Place::SeekSection)) != stated;
    return ending;
  } catch (const FatalError&) {
    // A file that cannot be read to its end tells nothing of how it ends.
    return std::nullopt;
  }
}

void noteEndingAtEntry(FatalError& stop, const std::string& name) {
  if (stop.number == errors::MissingField) stop.ending = lookAtListEnding(name);
}
