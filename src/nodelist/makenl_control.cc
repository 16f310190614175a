/*
 * Filters the control file line by line into a temporary file, which a NodelistReader can then
 * read as a section closed by a ";" line.
 */
#include "nodelist/makenl_control.h"

#include <string>

#include "base/fatal_error.h"
#include "base/temporary_file.h"
#include "nodelist/file_search.h"
#include "nodelist/nodelist_reader.h"
#include "nodelist/source_kind.h"

std::string findMakenlControl() { return findFirstFile("makenl.ctl"); }

ConvertedControl convertMakenlControl(const std::string& found, TemporaryName& made) {
  Place place = Place::ConvertMakenlControl;
  LineSource control = openLineSource(found, place);
  ConvertedControl identities;
  identities.control = identityOrStop(control.file, place);
  TextWriter copy;
  copy.file = createTemporaryFile(kTemporaryFileName, place);
  made = TemporaryName(kTemporaryFileName);
  identities.copy = identityOrStop(copy.file, place);
  std::string line;
  while (!atEnd(control, place)) {
    readLine(control, line, place);
    // Only a ";" in the first column counts: " ;x" is copied.
    if (line.empty() || line[0] == ';') continue;
    writeTextLine(copy, line, place);
  }
  // The loop dropped all other such lines, so this is the copy's only one.
  writeTextLine(copy, ";", place);
  // Must follow the loop: `firstBytes` stays empty until the first atEnd reads from the file.
  identities.kind = sourceKindOfHead(control.firstBytes);
  closeLineSource(control, place);
  closeText(copy, place);
  return identities;
}
