// Shared by the walks that stop a run at each of its system calls in turn (a kill, a full
// disk): what the run has done before a given call, what the stop must leave behind, and the
// check that the following runs bring the database to the state of an uninterrupted run.
#ifndef NETDELT_TESTS_ROBUSTNESS_FAULT_WALK_H_
#define NETDELT_TESTS_ROBUSTNESS_FAULT_WALK_H_

#include <string>
#include <vector>

#include "robustness/net_scenario.h"
#include "robustness/syscall_trace.h"
#include "support/run_program.h"
#include "support/scratch.h"

// What a run has done before one of its calls, counted over the calls that come before it in
// the listing of an uninterrupted run.
struct Progress {
  std::size_t consoleLines = 0;  // lines written to standard output
  bool reportRenamed = false;    // the new report (netdelt.$$o) has taken the report's name
  bool renamed = false;          // the new data file (netdelt.$$$) has taken the data file's name
  bool backupRemoved = false;    // the backup of an earlier run (netdelt.dat.bak) has been deleted
  bool backupMade = false;       // the data file has been linked to netdelt.dat.bak
};

// The progress before each call of `calls`, and after the last one at the end.
std::vector<Progress> progressBeforeEachCall(const std::vector<TracedCall>& calls);

// What one run leaves: its report (title date masked) and the data file.
struct RunOutcome {
  std::string report;
  std::string data;
};

// An uninterrupted run of the scenario, listed: the calls, the console output and the report
// as written (title date not masked); then what the runs after it give.
struct Baseline {
  std::vector<TracedCall> calls;
  std::vector<Progress> progress;
  std::string console;
  std::string report;
  // A second run on the same input, after the uninterrupted one: what a rerun gives once the
  // new data file is in place (a node that came new with a down line is marked down by it).
  RunOutcome second;
  // The later edition, run after the first run and after the second.
  RunOutcome laterAfterFirst;
  RunOutcome laterAfterSecond;
};
Baseline runBaseline(const NetScenario& scenario);

// Fills in the runs after the uninterrupted one (`second`, `laterAfterFirst`,
// `laterAfterSecond`), for a baseline listed some other way than by strace.
void runFollowingEditions(const NetScenario& scenario, Baseline& baseline);

// The first `count` lines of the CR LF text, or the text without its line `index` (from 0).
std::string firstLines(const std::string& text, std::size_t count);
std::string withoutLine(const std::string& text, std::size_t index);

// The data file a stop at this point leaves: the file before the run (absent when there was
// none), or the new file once the rename has happened. Its backup likewise: the one before the
// run (or none), none once that is deleted, and the data file before the run once linked.
void expectDataAt(const NetScenario& scenario, const ScratchDir& directory, const Progress& progress);

// The report a stop at this point leaves: the report before the run (or none), or the new one
// once its copy has taken its name; never anything between.
void expectReportAt(const NetScenario& scenario, const Baseline& baseline, const ScratchDir& directory,
                    const Progress& progress);

// Runs the program again on the same input: its report and data file must be the uninterrupted
// run's (also when only the report had been renamed: the same changes are reported again), or
// the second run's once the stopped run had renamed the data file; the later edition then gives
// what it gives after those. The directory finally holds the inputs, the data file and the
// report and nothing else.
void expectRecovery(const NetScenario& scenario, const Baseline& baseline, const ScratchDir& directory,
                    const Progress& progress);

#endif  // NETDELT_TESTS_ROBUSTNESS_FAULT_WALK_H_
