// A full disk at any write stops the run with fatal error 61, the files written before keep
// their contents, the data file keeps the bytes it had before the run, and a rerun with space
// completes. Each test makes one write (or file sync) at a time fail with ENOSPC through
// strace, in a fresh copy of the scenario. A failing write to the console is not a stop
// (console output has no error path). A failing sync of the directory after the rename is a
// stop, with the new data file in place: the run cannot tell that the rename will last.
#include <gtest/gtest.h>

#include <optional>

#include "robustness/fault_walk.h"

namespace {

// What a stop at one failing write must leave behind besides the data file.
struct Leftovers {
  std::string place;                  // in the fatal report
  std::optional<std::string> report;  // title date masked; none: not checked (never opened)
  std::optional<std::string> copy;    // netdelt.$$$; none: not checked
};

std::optional<Leftovers> leftoversOfFailing(const NetScenario& scenario, const TracedCall& call) {
  std::string file = call.fileName();
  std::string allLines = reportWith(scenario, scenario.reportLines.size());
  // The comparison has handed every Deleted line to the report before it writes the copy; the
  // first build has closed its report before.
  if (call.name == "pwrite64" && file == "netdelt.$$$") return Leftovers{scenario.copyPlace, allLines, ""};
  if (call.name == "fsync" && file == "netdelt.$$$") {
    return Leftovers{"replaceDataFile", allLines, scenario.dataAfter};
  }
  if (call.name == "fsync") return Leftovers{"replaceDataFile", allLines, std::nullopt};
  // The report's buffer goes to the file in one write, so the failed write leaves it empty.
  if (call.name == "write" && file == "netdelt.txt") return Leftovers{scenario.reportPlace, "", std::nullopt};
  if (call.name == "write" && file == "netdelt.$$$")
    return Leftovers{"convertMakenlControl", std::nullopt, ""};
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
    RunResult run = runNetdeltUnder(injectAt(call.name, call.occurrence, "error=ENOSPC"), directory.path,
                                    scenario.arguments);
    std::string reportPath = directory.file("netdelt.txt");
    const Progress& progress = baseline.progress[at];
    if (call.name == "write" && call.descriptor == 1) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out, withoutLine(baseline.console, progress.consoleLines));
      expectDataAt(scenario, directory, baseline.progress.back());
      EXPECT_EQ(maskTitleDate(readBytes(reportPath)), reportWith(scenario, scenario.reportLines.size()));
      expectRecovery(scenario, baseline, directory, baseline.progress.back());
      continue;
    }
    std::optional<Leftovers> expected = leftoversOfFailing(scenario, call);
    if (!expected) {
      ADD_FAILURE() << "a write the walk does not know";
      continue;
    }
    ++failed;
    EXPECT_EQ(run.status, 61);
    expectFatalReport(run.err, "Error 61 " + expected->place + "\r\n");
    EXPECT_EQ(run.out, firstLines(baseline.console, progress.consoleLines));
    expectDataAt(scenario, directory, progress);
    if (expected->report) {
      EXPECT_EQ(maskTitleDate(readBytes(reportPath)), *expected->report);
    }
    if (!progress.reportOpened) {
      EXPECT_FALSE(pathExists(reportPath));
    }
    if (expected->copy) {
      EXPECT_TRUE(readBytes(directory.file("netdelt.$$$")) == *expected->copy);
    }
    for (const auto& [name, bytes] : scenario.inputs) {
      EXPECT_TRUE(readBytes(directory.file(name)) == bytes) << name;
    }
    expectRecovery(scenario, baseline, directory, progress);
    if (testing::Test::HasFailure()) return;
  }
  // The report, the copy, its sync and the directory's sync at the least.
  EXPECT_GE(failed, 4u);
  std::printf("[ walk     ] %zu runs with a full disk, %zu of them stopped\n", tried, failed);
}

TEST(DiskFull, ComparisonRunInNodelistMode) { walkFullDisk(comparisonScenario(false)); }

TEST(DiskFull, ComparisonRunInMakenlMode) { walkFullDisk(comparisonScenario(true)); }

TEST(DiskFull, FirstBuildInNodelistMode) { walkFullDisk(firstBuildScenario(false)); }

TEST(DiskFull, FirstBuildInMakenlMode) { walkFullDisk(firstBuildScenario(true)); }

}  // namespace
