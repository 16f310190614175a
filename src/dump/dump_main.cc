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
  // No dialog box for a drive without a medium: the open fails instead. Elsewhere a closed
  // pipe ends the listing with SIGPIPE, as it ends other tools that write to one.
  platform::initProcess();
#endif
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  DumpArguments parsed = parseDumpArguments(arguments);
  if (!parsed.error.empty()) {
    return failWith(dump_exit::Usage, parsed.error + "; " + std::string(usageSynopsis()));
  }
  if (parsed.options.help) {
    if (writeStandardOutput(helpText()).empty()) return dump_exit::Listed;
    return failWith(dump_exit::CannotWrite, "cannot write the help text");
  }
  return listDataFile(parsed.options);
}
