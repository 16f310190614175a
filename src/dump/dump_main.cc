// netdelt-dump: lists what a NETDELT data file holds, one line per record.
#include <string>
#include <string_view>
#include <vector>

#include "dump/data_file_listing.h"
#include "dump/dump_exit.h"
#include "dump/dump_options.h"
#include "dump/standard_output.h"
#ifdef _WIN32
#include "platform/platform.h"
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // The lines end in LF on every system; Windows would make them CR LF in text mode.
  platform::initProcess();
#endif
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  DumpArguments parsed = parseDumpArguments(arguments);
  if (!parsed.error.empty()) {
    return failWith(dump_exit::Usage, parsed.error + "; " + std::string(usageSynopsis()));
  }
  if (parsed.options.help) {
    int error = writeStandardOutput(helpText());
    if (error == 0) error = flushStandardOutput();
    return error == 0 ? dump_exit::Listed : failWith(dump_exit::CannotWrite, "cannot write the help text");
  }
  return listDataFile(parsed.options);
}
