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
  std::size_t dataWrites = 0;    // record writes to the data file
  bool dataOpened = false;       // the data file has been opened, so it exists
  bool reportOpened = false;     // the report has been created (empty)
  std::size_t reportBytes = 0;   // bytes written to the report
  std::size_t consoleLines = 0;  // lines written to standard output
  bool renamed = false;          // the compacted copy has taken the data file's name
};

// The progress before each call of `calls`, and after the last one at the end.
std::vector<Progress> progressBeforeEachCall(const std::vector<TracedCall>& calls);

// An uninterrupted run of the scenario, listed: the calls, the console output and the report
// as written (title date not masked).
struct Baseline {
  std::vector<TracedCall> calls;
  std::vector<Progress> progress;
  std::string console;
  std::string report;
  // The data file once further runs on the same input have nothing more to change: a node
  // that came new with a down line is stored Listed and marked down by the next run.
  std::string settledData;
};
Baseline runBaseline(const NetScenario& scenario);

// The first `count` lines of the CR LF text, or the text without its line `index` (from 0).
std::string firstLines(const std::string& text, std::size_t count);
std::string withoutLine(const std::string& text, std::size_t index);

// The data file a stop at this point leaves: exists when it existed before the run or has been
// created, is a whole number of records, and holds the writes made so far (or the final file).
void expectDataAt(const NetScenario& scenario, const ScratchDir& directory, const Progress& progress);

// Runs the program again on the same input: it must end normally with the data file that
// dataAfterRerun gives, and further runs must reach the baseline's settled data file and a
// report of no changes as after an uninterrupted run; the directory then holds the inputs,
// the data file and the report and nothing else.
void expectRecovery(const NetScenario& scenario, const Baseline& baseline, const ScratchDir& directory,
                    const Progress& progress);

#endif  // NETDELT_TESTS_ROBUSTNESS_FAULT_WALK_H_
