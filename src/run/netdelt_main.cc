#include "run/netdelt_main.h"

#include <new>
#include <string>
#include <vector>

#include "base/console.h"
#include "base/fatal_error.h"
#include "platform/error_numbers.h"
#include "platform/platform.h"
#include "run/error_explanation.h"
#include "run/run_sequence.h"
#include "run/warnings.h"

int netdeltMain(int argc, char** argv) {
  platform::initProcess();
  // argv[0] is the program's own name; a process started with no argv at all has none.
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // Every file has been flushed and closed by its owner by the time a stop arrives here.
  try {
    return runNetdelt(arguments);
  } catch (const EarlyEnd& end) {
    if (!end.detail.empty()) printError(messageLine(end.detail));
    printError(takeWarningLines());
    return end.status;
  } catch (const FatalError& error) {
    // Scripts read the first line; the second says it in words, and warnings come after them.
    printError(fatalReportLine(error) + messageLine(error.detail) + takeWarningLines());
    return error.number;
  } catch (const std::bad_alloc&) {
    FatalError error = memoryStop(RunFacts{});
    printError(fatalReportLine(error) + messageLine(error.detail) + takeWarningLines());
    return error.number;
  }
}
