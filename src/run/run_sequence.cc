#include "run/run_sequence.h"

#include <cmath>

#include "database/comparison.h"
#include "database/data_file.h"
#include "database/initial_build.h"
#include "nodelist/makenl_control.h"
#include "nodelist/nodelist_file.h"
#include "nodelist/nodelist_reader.h"
#include "nodelist/section.h"
#include "platform/platform.h"
#include "report/report_file.h"
#include "run/command_line.h"
#include "run/console.h"
#include "run/default_names.h"
#include "run/distinct_files.h"
#include "run/fatal_error.h"
#include "run/run_lock.h"
#include "run/temporary_file.h"
#include "run/upper_case.h"

namespace {

// Everything between the banner and the elapsed-time line; the files it opens are closed when
// it returns or when a stop unwinds through it.
void processNet(const ArgumentList& arguments) {
  RunSettings settings;
  settings.makenlMode = hasMakenlToken(arguments);
  NodelistReader reader;
  FilesInUse inUse;
  if (settings.makenlMode) {
    printLine("Processing MAKENL.CTL . . .");
    inUse.identities.push_back(convertMakenlControl());
    takeZoneAndNet(arguments, settings);
    reader = openNodelistReader(kTemporaryFileName, "");
  } else {
    printLine("Processing nodelist . . .");
    settings.nodelistBaseName = findOptionValue(arguments, 'N');
    std::string name = findNodelistFile(settings.nodelistBaseName);
    takeZoneAndNet(arguments, settings);
    reader = openNodelistReader(name, name);
  }
  addFileInUse(inUse, reader.source.file, "openNodelistReader");
  seekSection(reader, settings);

  std::optional<std::string> dataOption = findOptionValue(arguments, 'D');
  settings.dataFileName = dataOption ? *dataOption : resolveDefaultName("netdelt.dat");
  printLine("Reading datafile " + upperCase(settings.dataFileName));
  refuseFileInUse(inUse, settings.dataFileName, "openDataFile");
  DataFile data = openDataFile(settings.dataFileName);
  addFileInUse(inUse, data.file, "openDataFile");

  std::optional<std::string> reportOption = findOptionValue(arguments, 'O');
  settings.reportFileName = reportOption ? *reportOption : resolveDefaultName("netdelt.txt");
  printLine("Writing file " + upperCase(settings.reportFileName));
  refuseFileInUse(inUse, settings.reportFileName, "openReport");
  ReportFile report = openReport(settings.reportFileName);

  if (data.length == 0) {
    buildDatabase(data, reader, report, settings);
  } else {
    runComparison(data, reader, report, settings, platform::localTime());
  }
  // Where the new data file was made on another drive (Windows), the converted MAKENL.CTL is
  // still there: no run leaves a temporary file behind.
  if (settings.makenlMode && platform::pathKind(kTemporaryFileName) == platform::PathKind::Regular) {
    int result = platform::removeFile(kTemporaryFileName);
    if (result != 0) fatalError(result, "finishRun");
  }
}

std::string elapsedText(double seconds) {
  long long whole = static_cast<long long>(std::floor(seconds));
  // A blank stands in the place of the sign.
  std::string text(whole < 0 ? "" : " ");
  text.append(std::to_string(whole));
  return text;
}

}  // namespace

void printBanner() {
  printLine("NETDELT - Net Nodelist Changes  v1.0");
  printLine("Keeps a net's own record of its nodes and reports what each new nodelist changed.");
  printLine("");
  printLine("This program may be copied and given away freely, but not sold.");
  printLine("It comes with no warranty of any kind; use it at your own risk.");
  printLine("");
}

void printUsage() {
  printLine("Usage:  NETDELT [zone]:[net]     NETDELT MAKENL [zone]:[net]");
  printLine("        NETDELT [Ooutputfile] [Nnodelist] [Ddatafile] [zone]:[net]");
  printLine("        NETDELT MAKENL [Ooutputfile] [Ddatafile] [zone]:[net]");
  printLine("");
  printLine("Example:  NETDELT 1:275 will process the nodelist called NODELIST and");
  printLine("          produce a difference file called NETDELT.TXT for Zone 1 Net 275");
  printLine("");
  printLine("          NETDELT MAKENL 1:275 will process a MAKENL.CTL file and create a");
  printLine("          difference file called NETDELT.TXT for Zone 1 Net 275");
  printLine("");
  printLine("          NETDELT OFRED.TXT NOTHERLST DMYDAT.DAT 1:275 will process a");
  printLine("          nodelist file called OTHERLST, use a data file called MYDAT.DAT,");
  printLine("          and produce a difference file called FRED.TXT for Zone 1 Net 275");
  printLine("");
  printLine("There is no command line error checking here!");
  printLine("");
  printLine("Data file maintained by the program will be NETDELT.DAT unless specified");
}

int runNetdelt(const std::string& commandTail) {
  double start = platform::monotonicSeconds();
  printBanner();
  ArgumentList arguments = tokenizeCommandLine(commandTail);
  if (arguments.tokens.empty()) {
    printUsage();
    return 0;
  }
  // One run at a time in a directory: a second one waits until the first has closed its files.
  RunLock lock = lockRunDirectory();
  processNet(arguments);
  printLine("Elapsed:" + elapsedText(platform::monotonicSeconds() - start) + " seconds");
  return 0;
}
