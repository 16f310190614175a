// Killed at any moment, a run changes nothing. Each test kills the program with SIGKILL at
// every single call that opens, writes, starts the write-back of, syncs, renames, deletes, closes
// or gives access to a file, one call at a time, in a fresh copy of the scenario. The copies'
// write-back may start while they are written (sync_file_range): a kill there, as at any write,
// leaves the old files. strace's kill arrives as the call
// is entered, so the call itself is not made: the run's progress is exactly that of the calls
// before it. After each kill the data file must be the one before the run (none, where there was
// none: a first build creates no data file before its new one takes the name), or the new one
// once its rename is made; the report likewise the one before the run (last week's), or the new one
// once its copy's rename is made, never a part; and the console the lines printed so far. Then
// a rerun on the same input must report and store what an uninterrupted run does (or, after
// the data file's rename, what a second run does), and the next edition, in which a node the
// run removed comes back, what it gives after those.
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
    RunResult killed = runNetdeltUnder(injectAt(call.name, call.occurrence, "signal=KILL", scenario.faults),
                                       directory.path, scenario.arguments);
    EXPECT_EQ(killed.status, -1) << "the run was not killed";
    EXPECT_EQ(killed.out, firstLines(baseline.console, progress.consoleLines));
    EXPECT_EQ(killed.err, "");
    expectDataAt(scenario, directory, progress);
    expectReportAt(scenario, baseline, directory, progress);
    for (const auto& [name, bytes] : scenario.inputs) {
      EXPECT_TRUE(readBytes(directory.file(name)) == bytes) << name;
    }
    expectRecovery(scenario, baseline, directory, progress);
    if (testing::Test::HasFailure()) return;  // one failing kill point tells enough
  }
  std::printf("[ walk     ] %zu runs killed, one at each file call\n", baseline.calls.size());
}

TEST(KillWalk, ComparisonRunInNodelistMode) { walkKills(comparisonScenario(false)); }

TEST(KillWalk, ComparisonRunInMakenlMode) { walkKills(comparisonScenario(true)); }

// The backup of an earlier run is in place: it stays until it is deleted, then the data file
// before the run takes its name.
TEST(KillWalk, ComparisonRunWithABackupInPlace) {
  walkKills(withBackupInPlace(comparisonScenario(false)));
  walkKills(withBackupInPlace(comparisonScenario(true)));
}

// Without hard links the backup is a copy, which takes the backup's name only whole.
TEST(KillWalk, ComparisonRunWithoutHardLinks) {
  walkKills(withoutHardLinks(withBackupInPlace(comparisonScenario(false))));
}

// A first build leaves a backup it finds as it was.
TEST(KillWalk, FirstBuildWithABackupInPlace) { walkKills(withBackupInPlace(firstBuildScenario(false))); }

TEST(KillWalk, FirstBuildInNodelistMode) { walkKills(firstBuildScenario(false)); }

TEST(KillWalk, FirstBuildInMakenlMode) { walkKills(firstBuildScenario(true)); }

// The later edition brings back a node the run removed: it is new again, not deleted.
TEST(KillWalk, TheLaterEditionBringsBackARemovedNode) {
  Baseline baseline = runBaseline(comparisonScenario(false));
  EXPECT_NE(baseline.laterAfterFirst.report.find("100/5 Fay Five, Zeta Zone is a new node."), std::string::npos)
      << baseline.laterAfterFirst.report;
  EXPECT_EQ(baseline.laterAfterFirst.report.find("deleted"), std::string::npos);
}

}  // namespace
