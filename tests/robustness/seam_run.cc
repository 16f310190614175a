/*
 * Runs the fault driver with a plan and a log path passed through its environment, then turns the
 * log it wrote into values the tests can compare. Both ways of running it keep the log in a
 * scratch directory of their own, so it does not show up among the files the run is checked for. A
 * listing is the same run with an empty plan.
 */
#include "robustness/seam_run.h"

#include <cstdlib>
#include <sstream>

#include "fault_driver/fault_plan.h"
#include "support/scratch.h"

#ifndef NETDELT_FAULT_DRIVER_BINARY
#error "NETDELT_FAULT_DRIVER_BINARY must name the built netdelt_fault_driver"
#endif

std::string faultDriverBinary() {
  const char* overridden = std::getenv("NETDELT_FAULT_DRIVER");
  // A variable set to the empty string counts as unset.
  return overridden && *overridden ? overridden : NETDELT_FAULT_DRIVER_BINARY;
}

bool drivesWindowsProgram() {
  std::string program = faultDriverBinary();
  // The length test comes first because size() - 4 would wrap around on a shorter name.
  return program.size() >= 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

namespace {

// `env` with the driver's variables in front of the program: an emulator passes them on to it.
std::vector<std::string> driverEnvironment(const std::string& plan, const std::string& log) {
  return {"env", std::string(kFaultVariable) + "=" + plan, std::string(kCallLogVariable) + "=" + log};
}

}  // namespace

std::vector<SeamCall> listSeamCalls(const std::string& directory, const std::vector<std::string>& arguments,
                                    RunResult& run) {
  ScratchDir listing;
  std::string log = listing.file("calls");
  run = runProgramUnder(driverEnvironment("", log), faultDriverBinary(), directory, arguments);
  return readSeamCalls(log);
}

std::vector<SeamCall> readSeamCalls(const std::string& logPath) {
  std::vector<SeamCall> calls;
  std::istringstream lines(readBytes(logPath));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("faulted ", 0) == 0) continue;
    std::size_t blank = line.find(' ');
    // Only the first blank separates, so a path keeps its own blanks; a line without one is all
    // name.
    calls.push_back({line.substr(0, blank), blank == std::string::npos ? "" : line.substr(blank + 1)});
  }
  return calls;
}

RunResult runWithFault(const std::string& plan, const std::string& directory,
                       const std::vector<std::string>& arguments, std::string& faulted) {
  ScratchDir listing;
  std::string log = listing.file("calls");
  RunResult run = runProgramUnder(driverEnvironment(plan, log), faultDriverBinary(), directory, arguments);
  std::string lines = pathExists(log) ? readBytes(log) : "";
  std::size_t at = lines.rfind("faulted ");
  // With "faulted 12 pwrite" at 100 and its line end at 117, 9 characters from 108 give "12
  // pwrite".
  faulted = at == std::string::npos ? "" : lines.substr(at + 8, lines.find('\n', at) - at - 8);
  return run;
}
