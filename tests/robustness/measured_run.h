// Running a command in a directory with nothing open but the three standard streams, and
// measuring its peak memory.
#ifndef NETDELT_TESTS_ROBUSTNESS_MEASURED_RUN_H_
#define NETDELT_TESTS_ROBUSTNESS_MEASURED_RUN_H_

#include <string>
#include <vector>

#include "support/run_program.h"

struct MeasuredRun {
  RunResult result;
  long peakKilobytes = 0;  // the largest resident set of the command's process (and of any it waited for)
};

// Runs `command` (its first word found through PATH) in `directory`, standard input from
// /dev/null, standard output and error captured, through the small peak_memory program. The
// process inherits no other descriptor, so the program's files get the descriptors from 3 up
// in the order it opens them.
MeasuredRun runMeasured(const std::vector<std::string>& command, const std::string& directory);

// The built netdelt with `arguments`, behind `prefix` (prlimit, ...).
MeasuredRun runNetdeltMeasured(const std::vector<std::string>& prefix, const std::string& directory,
                               const std::vector<std::string>& arguments);

#endif  // NETDELT_TESTS_ROBUSTNESS_MEASURED_RUN_H_
