// Running the built netdelt-dump in a directory, as a user would.
#ifndef NETDELT_TESTS_DUMP_RUN_DUMP_H_
#define NETDELT_TESTS_DUMP_RUN_DUMP_H_

#include <string>
#include <vector>

#include "support/run_program.h"

// Runs netdelt-dump in `directory` with `arguments`; standard input is /dev/null. Standard
// output is captured, or goes to `outputPath` when one is given (a full device, for instance).
RunResult runDump(const std::string& directory, const std::vector<std::string>& arguments,
                  const std::string& outputPath = "");

#endif  // NETDELT_TESTS_DUMP_RUN_DUMP_H_
