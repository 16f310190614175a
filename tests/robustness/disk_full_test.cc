// A full disk at any write stops the run with fatal error 61, the data file and the report keep
// the bytes they had before the run, the run's own temporary files are gone, and a rerun with
// space completes. Each test makes one write (or file sync) at a time fail with ENOSPC through
// strace, in a fresh copy of the scenario. A failing write to the console is not a stop
// (console output has no error path). A failing sync of the directory after the report's rename
// is a stop, with the new report beside the old data file; the sync after the data file's rename,
// with both files in place, gives a warning and the run ends with 0.
#include <gtest/gtest.h>

#include <optional>

#include "robustness/fault_walk.h"

namespace {

// The place a stop at one failing write names in its fatal report.
std::optional<std::string> placeOfFailing(const NetScenario& scenario, const TracedCall& call) {
  std::string file = call.fileName();
  // The data file's copy is written at its offsets (pwrite, which strace names pwrite64).
  if (call.name == "pwrite64" && file == "netdelt.$$$") return scenario.copyPlace;
  // The report's buffer goes to its copy in one write.
  if (call.name == "write" && file == "netdelt.$$o") return scenario.reportPlace;
  if (call.name == "write" && file == "netdelt.$$$") return std::string("convertMakenlControl");
  if (call.name == "fsync" && file == "netdelt.$$o") return std::string("replaceReport");
  if (call.name == "fsync" && file == "netdelt.$$$") return std::string("replaceDataFile");
  // The directory's, after the report's rename.
  if (call.name == "fsync") return std::string("replaceReport");
  return std::nullopt;
}

void walkFullDisk(const NetScenario& scenario) {
  Baseline baseline = runBaseline(scenario);
  std::size_t failed = 0, tried = 0;
  for (std::size_t at = 0; at < baseline.calls.size(); ++at) {
    const TracedCall& call = baseline.calls[at];
    if (call.name != "write" && call.name != "pwrite64" && call.name != "fsync") continue;
    ++tried;
    SCOPED_TRACE("ENOSPC at " + call.name + " #" + std::to_string(call.occurrence) + " (" + call.path + ")");
    ScratchDir directory;
    placeScenario(scenario, directory);
    RunResult run = runNetdeltUnder(injectAt(call.name, call.occurrence, "error=ENOSPC", scenario.faults),
                                    directory.path, scenario.arguments);
    const Progress& progress = baseline.progress[at];
    if (call.name == "write" && call.descriptor == 1) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out, withoutLine(baseline.console, progress.consoleLines));
      expectDataAt(scenario, directory, baseline.progress.back());
      expectReportAt(scenario, baseline, directory, baseline.progress.back());
      expectRecovery(scenario, baseline, directory, baseline.progress.back());
      continue;
    }
    if (call.fileName() == "netdelt.$$b") {
      // The backup's copy is no stop: the run completes without a backup, and says so.
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "netdelt: netdelt.dat as it was before this run could not be kept as netdelt.dat.bak "
                         "(No space left on device): the run went on without it\r\n");
      EXPECT_EQ(run.out, baseline.console);
      Progress completed = baseline.progress.back();
      completed.backupMade = false;
      completed.backupRemoved = true;
      expectDataAt(scenario, directory, completed);
      expectReportAt(scenario, baseline, directory, completed);
      EXPECT_FALSE(pathExists(directory.file("netdelt.$$b")));
      expectRecovery(scenario, baseline, directory, completed);
      continue;
    }
    if (call.name == "fsync" && progress.renamed) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err,
                "netdelt: the new report and data file are in place, but the directory that holds "
                "netdelt.dat could not be synced (No space left on device): a power loss now could "
                "undo the run\r\n");
      EXPECT_EQ(run.out, baseline.console);
      expectDataAt(scenario, directory, progress);
      expectReportAt(scenario, baseline, directory, progress);
      expectRecovery(scenario, baseline, directory, progress);
      continue;
    }
    std::optional<std::string> place = placeOfFailing(scenario, call);
    if (!place) {
      ADD_FAILURE() << "a write the walk does not know";
      continue;
    }
    ++failed;
    EXPECT_EQ(run.status, 61);
    expectFatalReport(run.err, "Error 61 " + *place + "\r\n");
    EXPECT_EQ(run.out, firstLines(baseline.console, progress.consoleLines));
    expectDataAt(scenario, directory, progress);
    expectReportAt(scenario, baseline, directory, progress);
    // A stop takes its temporary files with it: nothing is left to fill the disk.
    EXPECT_FALSE(pathExists(directory.file("netdelt.$$$")));
    EXPECT_FALSE(pathExists(directory.file("netdelt.$$o")));
    for (const auto& [name, bytes] : scenario.inputs) {
      EXPECT_TRUE(readBytes(directory.file(name)) == bytes) << name;
    }
    expectRecovery(scenario, baseline, directory, progress);
    if (testing::Test::HasFailure()) return;
  }
  // The report's copy and its sync, the data copy and its sync, and the directory's first sync.
  EXPECT_GE(failed, 5u);
  std::printf("[ walk     ] %zu runs with a full disk, %zu of them stopped\n", tried, failed);
}

TEST(DiskFull, ComparisonRunInNodelistMode) { walkFullDisk(comparisonScenario(false)); }

TEST(DiskFull, ComparisonRunInMakenlMode) { walkFullDisk(comparisonScenario(true)); }

TEST(DiskFull, ComparisonRunWithABackupInPlace) {
  walkFullDisk(withBackupInPlace(comparisonScenario(false)));
  walkFullDisk(withBackupInPlace(comparisonScenario(true)));
}

// Without hard links the backup is a copy, whose writes can find the disk full too.
TEST(DiskFull, ComparisonRunWithoutHardLinks) {
  walkFullDisk(withoutHardLinks(withBackupInPlace(comparisonScenario(false))));
}

TEST(DiskFull, FirstBuildInNodelistMode) { walkFullDisk(firstBuildScenario(false)); }

TEST(DiskFull, FirstBuildInMakenlMode) { walkFullDisk(firstBuildScenario(true)); }

}  // namespace
