#include "nodelist/makenl_control.h"

#include <string>

#include "nodelist/file_search.h"
#include "nodelist/line_source.h"
#include "run/console.h"
#include "run/fatal_error.h"
#include "run/temporary_file.h"

platform::FileIdentity convertMakenlControl() {
  const char* place = "convertMakenlControl";
  std::string found = findFirstFile("makenl.ctl");
  if (found.empty()) {
    printLine("");
    printLine("ERROR:  MAKENL.CTL file must be present in current directory!");
    endRun(1);
  }
  LineSource control = openLineSource(found, place);
  platform::FileIdentity identity;
  int result = platform::identityOfOpenFile(control.file.handle, identity);
  if (result != 0) fatalError(result, place);
  TextWriter copy;
  copy.file = createTemporaryFile(kTemporaryFileName, place);
  std::string line;
  while (!atEnd(control, place)) {
    readLine(control, line, place);
    if (line.empty() || line[0] == ';') continue;
    writeTextLine(copy, line, place);
  }
  writeTextLine(copy, ";", place);
  closeLineSource(control, place);
  closeText(copy, place);
  return identity;
}
