// Killed at any moment, a run loses nothing. Each test kills the program with SIGKILL at every
// single call that opens, writes, syncs, renames, deletes or closes a file, one call at a time,
// in a fresh copy of the scenario. strace's kill arrives as the call is entered, so the call
// itself is not made: the run's progress is exactly that of the calls before it. After each
// kill the data file must hold the records before the run with the run's writes so far
// applied (see net_scenario.h), the report exactly the bytes written to it so far, and the
// console the lines printed so far; then reruns on the same input must bring the database to
// the state of an uninterrupted run and report no changes.
#include <gtest/gtest.h>

#include "robustness/fault_walk.h"

namespace {

void walkKills(const NetScenario& scenario) {
  Baseline baseline = runBaseline(scenario);
  ASSERT_FALSE(baseline.calls.empty());
  for (std::size_t at = 0; at < baseline.calls.size(); ++at) {
    const TracedCall& call = baseline.calls[at];
    const Progress& progress = baseline.progress[at];
    SCOPED_TRACE("killed at " + call.name + " #" + std::to_string(call.occurrence) + " (" + call.path + ")");
    ScratchDir directory;
    placeScenario(scenario, directory);
    RunResult killed = runNetdeltUnder(injectAt(call.name, call.occurrence, "signal=KILL"), directory.path,
                                       scenario.arguments);
    EXPECT_EQ(killed.status, -1) << "the run was not killed";
    EXPECT_EQ(killed.out, firstLines(baseline.console, progress.consoleLines));
    EXPECT_EQ(killed.err, "");
    expectDataAt(scenario, directory, progress);
    std::string reportPath = directory.file("netdelt.txt");
    if (progress.reportOpened) {
      EXPECT_EQ(maskTitleDate(readBytes(reportPath)),
                maskTitleDate(baseline.report.substr(0, progress.reportBytes)));
    } else {
      EXPECT_FALSE(pathExists(reportPath));
    }
    for (const auto& [name, bytes] : scenario.inputs) {
      EXPECT_TRUE(readBytes(directory.file(name)) == bytes) << name;
    }
    expectRecovery(scenario, baseline, directory, progress);
    if (testing::Test::HasFailure()) return;  // one failing kill point tells enough
  }
}

TEST(KillWalk, ComparisonRunInNodelistMode) { walkKills(comparisonScenario(false)); }

TEST(KillWalk, ComparisonRunInMakenlMode) { walkKills(comparisonScenario(true)); }

TEST(KillWalk, FirstBuild) { walkKills(firstBuildScenario()); }

}  // namespace
