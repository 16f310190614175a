// Fault walks through the platform's call table, in-process: the fault driver (netdelt with its
// file calls counted) first lists the calls of an uninterrupted run, then runs again once for
// each call and each kind of fault that fits it, in a fresh copy of the scenario:
//   crash  the process ends at the call, unmade, with nothing flushed: the console is the lines
//          printed before it, and standard error is empty;
//   full   a write or sync finds the disk full: the run stops with error 61, or goes on when
//          the write was a console line's or the sync the last one of the directory, once both
//          files have their new names (a warning says so);
//   io     any call fails with a device error: a read always stops the run with 57, never reads
//          as the end of a file; any other call stops it with an Error line, or the run copes;
//   short  a read or write moves half its bytes, and eintr interrupts a call that can block:
//          neither changes a byte of what the run prints or writes.
// After each, the data file and the report are each the one before the run or the new one, no
// temporary file is left by a run that ended on its own, and the following runs (the same
// edition again, then a later one) give what they give after an uninterrupted run, or after two
// once the new data file had taken its name. The walks need neither strace nor privileges and
// run against the Windows build under Wine as well (NETDELT_FAULT_DRIVER, NETDELT_BINARY and
// NETDELT_RUNNER). One more test checks, with strace, that the table sees every file call the
// process makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <sstream>

#include "fault_driver/fault_plan.h"
#include "robustness/fault_walk.h"
#include "robustness/seam_run.h"
#include "robustness/syscall_trace.h"
#include "support/nodelist_text.h"

namespace {

bool isOneOf(const SeamCall& call, std::initializer_list<const char*> names) {
  return std::find(names.begin(), names.end(), call.name) != names.end();
}
bool isRead(const SeamCall& call) { return isOneOf(call, {"read", "pread", "ReadFile"}); }
bool isWrite(const SeamCall& call) { return isOneOf(call, {"write", "pwrite", "WriteFile"}); }
bool isWriteOrSync(const SeamCall& call) { return isWrite(call) || isOneOf(call, {"fsync", "FlushFileBuffers"}); }
bool isTransfer(const SeamCall& call) { return isRead(call) || isWrite(call); }
bool isAnyCall(const SeamCall&) { return true; }
// The calls that may block, which a signal can interrupt (POSIX only).
bool mayBeInterrupted(const SeamCall& call) {
  return isOneOf(call, {"open", "read", "pread", "write", "pwrite", "fsync", "close", "flock", "fchown", "fchmod",
                        "unlink", "rename", "linkat", "opendir", "readdir"});
}

enum class Expected { Crash, StopOrCope, Unchanged };

struct FaultKind {
  const char* word;  // as NETDELT_FAULT names it
  const char* title;
  bool (*fits)(const SeamCall&);
  Expected expected;
};

const FaultKind kFaultKinds[] = {
    {"crash", "crash", isAnyCall, Expected::Crash},
    {"full", "full disk", isWriteOrSync, Expected::StopOrCope},
    {"io", "I/O error", isAnyCall, Expected::StopOrCope},
    {"short", "short transfer", isTransfer, Expected::Unchanged},
    {"eintr", "EINTR", mayBeInterrupted, Expected::Unchanged},
};

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A stop's standard error: the Error line with the status as its number, then lines that each
// begin "netdelt: "; a run that ended on its own (0, or 1 after an ERROR: line) has those alone.
void expectEndWords(const RunResult& run) {
  std::vector<std::string> lines = linesOf(run.err);
  std::size_t from = 0;
  if (run.status != 0 && run.status != 1) {
    ASSERT_FALSE(lines.empty()) << "status " << run.status << " without an Error line";
    EXPECT_EQ(lines[0].rfind("Error " + std::to_string(run.status) + " ", 0), 0u) << run.err;
    from = 1;
  }
  for (std::size_t line = from; line < lines.size(); ++line) {
    EXPECT_EQ(lines[line].rfind("netdelt: ", 0), 0u) << run.err;
  }
}

// The data file and the report as the run left them, each checked to be the one before the run
// or the new one; the progress they show.
Progress expectOldOrNew(const NetScenario& scenario, const Baseline& baseline, const ScratchDir& directory) {
  Progress progress;
  std::string dataPath = directory.file("netdelt.dat");
  if (pathExists(dataPath)) {
    std::string data = readBytes(dataPath);
    progress.renamed = data == scenario.dataAfter;
    EXPECT_TRUE(progress.renamed || data == scenario.dataBefore.value_or(""))
        << "data file neither old nor new:\n" << describeRecords(data);
  } else {
    EXPECT_FALSE(scenario.dataBefore) << "the data file is gone";
  }
  // The backup: the one before the run, none once that is removed, or the data file before the
  // run once it is linked (or copied) to its name.
  std::string backupPath = directory.file("netdelt.dat.bak");
  if (pathExists(backupPath)) {
    std::string backup = readBytes(backupPath);
    progress.backupMade = scenario.dataBefore && backup == *scenario.dataBefore;
    EXPECT_TRUE(progress.backupMade || (scenario.backupBefore && backup == *scenario.backupBefore))
        << "backup neither the one before the run nor the data file before it:\n" << describeRecords(backup);
  } else {
    progress.backupRemoved = scenario.backupBefore.has_value();
  }
  std::string reportPath = directory.file("netdelt.txt");
  if (pathExists(reportPath)) {
    std::string report = readBytes(reportPath);
    progress.reportRenamed = withoutTitleDateIfAny(report) == withoutTitleDateIfAny(baseline.report);
    EXPECT_TRUE(progress.reportRenamed || (scenario.reportBefore && report == *scenario.reportBefore))
        << "report neither old nor new:\n" << report;
  } else {
    EXPECT_FALSE(scenario.reportBefore) << "the report is gone";
  }
  for (const auto& [name, bytes] : scenario.inputs) {
    EXPECT_TRUE(readBytes(directory.file(name)) == bytes) << name;
  }
  return progress;
}

// The scenario's files, and the temporary files a run stopped before left (`stale`, by name).
void placeWithStale(const NetScenario& scenario, const std::map<std::string, std::string>& stale,
                    const ScratchDir& directory) {
  placeScenario(scenario, directory);
  for (const auto& [name, bytes] : stale) writeBytes(directory.file(name), bytes);
}

void walkFaults(const NetScenario& scenario, const char* title,
                const std::map<std::string, std::string>& stale = {}) {
  Baseline baseline;
  std::vector<SeamCall> calls;
  {
    ScratchDir directory;
    placeWithStale(scenario, stale, directory);
    RunResult run;
    calls = listSeamCalls(directory.path, scenario.arguments, run);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.err, "");
    ASSERT_TRUE(readBytes(directory.file("netdelt.dat")) == scenario.dataAfter);
    baseline.console = run.out;
    baseline.report = readBytes(directory.file("netdelt.txt"));
    ASSERT_EQ(withoutTitleDateIfAny(baseline.report), reportWith(scenario, scenario.reportLines.size()));
  }
  ASSERT_FALSE(calls.empty());
  runFollowingEditions(scenario, baseline);
  std::map<std::string, int> faulted;
  for (const FaultKind& kind : kFaultKinds) {
    if (kind.fits == mayBeInterrupted && drivesWindowsProgram()) continue;  // no signals there
    for (std::size_t at = 0; at < calls.size(); ++at) {
      const SeamCall& call = calls[at];
      if (!kind.fits(call)) continue;
      ++faulted[kind.title];
      std::string plan = std::string(kind.word) + ":" + std::to_string(at + 1);
      SCOPED_TRACE(plan + " (" + call.name + (call.path.empty() ? "" : " " + call.path) + ")");
      ScratchDir directory;
      placeWithStale(scenario, stale, directory);
      std::string faultedCall;
      RunResult run = runWithFault(plan, directory.path, scenario.arguments, faultedCall);
      if (kind.expected != Expected::Crash) {
        EXPECT_EQ(faultedCall, std::to_string(at + 1) + " " + call.name) << "the fault went elsewhere";
      }
      if (kind.expected == Expected::Unchanged) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, baseline.console);
        EXPECT_EQ(withoutTitleDateIfAny(readBytes(directory.file("netdelt.txt"))),
                  withoutTitleDateIfAny(baseline.report));
        EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == scenario.dataAfter);
        std::vector<std::string> names;
        for (const auto& input : scenario.inputs) names.push_back(input.first);
        names.insert(names.end(), {"netdelt.dat", "netdelt.txt"});
        if (!scenario.firstBuild || scenario.backupBefore) names.push_back("netdelt.dat.bak");
        std::sort(names.begin(), names.end());
        EXPECT_EQ(listNames(directory.path), names);
      } else {
        if (kind.expected == Expected::Crash) {
          EXPECT_EQ(run.status, kCrashStatus) << run.err;
          EXPECT_EQ(run.err, "");
          EXPECT_EQ(baseline.console.compare(0, run.out.size(), run.out), 0) << run.out;
        } else {
          expectEndWords(run);
          // A device error while reading is never the end of the file; a full disk never passes
          // unsaid but on the console.
          if (std::string(kind.word) == "io" && isRead(call)) {
            EXPECT_EQ(run.status, 57) << run.err;
          }
          // Only a write may be the console's, whose failure is no stop; and only the last
          // directory sync, once both files have their new names, is told as a warning.
          if (std::string(kind.word) == "full") {
            bool lastSyncWarned = !isWrite(call) && run.status == 0 &&
                                  run.err.find("a power loss now could undo the run") != std::string::npos;
            EXPECT_TRUE(run.status == 61 || (run.status == 0 && isWrite(call)) || lastSyncWarned) << run.err;
          }
          // The run's own temporary files go with a stop; one that an earlier run left may stay,
          // untouched, for the next run to remove.
          for (const char* temporary : {"netdelt.$$$", "netdelt.$$o", "netdelt.$$b"}) {
            if (!pathExists(directory.file(temporary))) continue;
            auto left = stale.find(temporary);
            EXPECT_TRUE(left != stale.end() && readBytes(directory.file(temporary)) == left->second) << temporary;
          }
        }
        Progress progress = expectOldOrNew(scenario, baseline, directory);
        expectRecovery(scenario, baseline, directory, progress);
      }
      if (testing::Test::HasFailure()) return;  // one failing point tells enough
    }
  }
  std::string counts;
  for (const FaultKind& kind : kFaultKinds) {
    if (faulted.count(kind.title) != 0) counts += std::string(counts.empty() ? "" : ", ") + kind.title + " " +
                                                  std::to_string(faulted[kind.title]);
  }
  std::printf("[ walk     ] %s: %zu calls; faulted: %s\n", title, calls.size(), counts.c_str());
}

TEST(SeamWalk, ComparisonRunInNodelistMode) { walkFaults(comparisonScenario(false), "comparison, nodelist mode"); }

TEST(SeamWalk, ComparisonRunInMakenlMode) { walkFaults(comparisonScenario(true), "comparison, MAKENL mode"); }

TEST(SeamWalk, FirstBuildInNodelistMode) { walkFaults(firstBuildScenario(false), "first build, nodelist mode"); }

TEST(SeamWalk, FirstBuildInMakenlMode) { walkFaults(firstBuildScenario(true), "first build, MAKENL mode"); }

// A changing run deletes the backup an earlier one left and gives the data file its name.
TEST(SeamWalk, ComparisonRunWithABackupInPlace) {
  walkFaults(withBackupInPlace(comparisonScenario(false)), "comparison with a backup in place");
}

// The run after one that was stopped before it could remove its temporary files: it removes them
// first, and a fault there leaves everything as after any other.
TEST(SeamWalk, ARunThatFindsStaleTemporaryFiles) {
  walkFaults(comparisonScenario(false), "comparison with stale temporary files",
             {{"netdelt.$$$", "half a data file"}, {"netdelt.$$o", "half a report"}});
}

}  // namespace
