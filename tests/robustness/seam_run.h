// Running netdelt_fault_driver (netdelt with its file calls counted, see fault_plan.h): the list
// of the calls a run makes through the platform's table, and a run with one of them faulted.
#ifndef NETDELT_TESTS_ROBUSTNESS_SEAM_RUN_H_
#define NETDELT_TESTS_ROBUSTNESS_SEAM_RUN_H_

#include <string>
#include <vector>

#include "support/run_program.h"

// One call through the table: its name as the table has it ("pwrite", "MoveFileExA") and the
// file name it was given, if any.
struct SeamCall {
  std::string name;
  std::string path;
};

// The driver under test: the build's, unless NETDELT_FAULT_DRIVER names another (the Windows
// build's, run through NETDELT_RUNNER).
std::string faultDriverBinary();

// Whether the driver is a Windows program, whose calls have the Windows names.
bool drivesWindowsProgram();

// Runs the driver in `directory` with no fault and gives the calls it made; `run` receives how
// it ended.
std::vector<SeamCall> listSeamCalls(const std::string& directory, const std::vector<std::string>& arguments,
                                    RunResult& run);

// The calls in a log the driver wrote (NETDELT_CALL_LOG), its "faulted" line aside.
std::vector<SeamCall> readSeamCalls(const std::string& logPath);

// Runs the driver with the fault `plan` ("crash:12", see fault_plan.h); `faulted` receives the
// "faulted" line of its log ("12 pwrite"), empty when the fault went into no call.
RunResult runWithFault(const std::string& plan, const std::string& directory,
                       const std::vector<std::string>& arguments, std::string& faulted);

#endif  // NETDELT_TESTS_ROBUSTNESS_SEAM_RUN_H_
