// NETDELT: reports what changed in one net between two editions of the nodelist.
#include <new>
#include <stdexcept>
#include <string>

#include "platform/error_numbers.h"
#include "platform/platform.h"
#include "run/fatal_error.h"
#include "run/run_sequence.h"

int main(int argc, char** argv) {
  platform::initProcess();
  // Blanks separate tokens anyway, so the arguments joined by blanks give the same tokens as
  // the one argument text a DOS program receives.
  std::string commandTail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandTail += ' ';
    commandTail += argv[i];
  }
  try {
    return runNetdelt(commandTail);
  } catch (const EarlyEnd& end) {
    return end.status;
  } catch (const FatalError& error) {
    platform::writeStderr(fatalReportLine(error));
    return error.number;
  } catch (const std::bad_alloc&) {
    FatalError error{errors::OutOfMemory, "memory"};
    platform::writeStderr(fatalReportLine(error));
    return error.number;
  } catch (const std::length_error&) {
    FatalError error{errors::OutOfMemory, "memory"};
    platform::writeStderr(fatalReportLine(error));
    return error.number;
  }
}
