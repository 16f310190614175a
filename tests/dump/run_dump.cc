/*
 * Puts the dump program before the given arguments and leaves starting it and gathering the result
 * to runCommand.
 */
#include "run_dump.h"

RunResult runDump(const std::string& directory, const std::vector<std::string>& arguments,
                  const std::string& outputPath) {
  std::vector<std::string> command = {NETDELT_DUMP_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return runCommand(command, directory, outputPath);
}
