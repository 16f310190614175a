// File systems that keep no Unix modes or take no locks, as a DOS disk mounted as it is (FAT:
// fchmod refused with EPERM) or an NFS directory (flock on a directory refused with EBADF): the
// run goes to its end. The copy keeps the bits it was made with; a directory without locks gets
// one warning that its runs are not kept apart. Other failures of the same calls still stop the
// run. strace makes the calls fail as such a file system does.
#include <gtest/gtest.h>

#include "robustness/directory_snapshot.h"
#include "robustness/net_scenario.h"
#include "robustness/small_net.h"
#include "robustness/stop_case.h"
#include "robustness/syscall_trace.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

const std::string& kEdition = kDown1Edition;
const std::string& kAfter = kDown1DataAfter;
const std::string& kReport = kDown1Report;
const std::string kNoLocks =
    "netdelt: the current directory cannot be locked (its file system takes no locks): runs in it are kept "
    "apart only by their temporary files, and one that finds another's netdelt.$$$ or netdelt.$$o stops with "
    "error 70; run one net at a time there\r\n";

std::vector<std::string> upToTheEnd() {
  std::vector<std::string> lines = consoleUpToReport();
  lines.push_back("Elapsed: 0 seconds");
  return lines;
}

// What a DOS disk mounted as it is does: no mode can be set, no owner given, no lock taken, no
// hard link made.
const std::vector<std::pair<std::string, std::string>> kFatLike = {{"fchmod", "error=EPERM"},
                                                                   {"fchown", "error=EPERM"},
                                                                   {"flock", "error=EOPNOTSUPP"},
                                                                   {"linkat", "error=EPERM"}};

TEST(ModesAndLocks, AFatLikeFileSystemRunsToTheEnd) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  for (bool makenl : {false, true}) {
    for (bool firstBuild : {false, true}) {
      NetScenario scenario = firstBuild ? firstBuildScenario(makenl) : comparisonScenario(makenl);
      SCOPED_TRACE(std::string(makenl ? "MAKENL mode" : "nodelist mode") +
                   (firstBuild ? ", first build" : ", comparison"));
      ScratchDir directory;
      placeScenario(scenario, directory);
      RunResult run = runNetdeltUnder(injectEach(kFatLike), directory.path, scenario.arguments);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, kNoLocks);
      Snapshot after(scenario.inputs.begin(), scenario.inputs.end());
      after["netdelt.dat"] = scenario.dataAfter;
      after["netdelt.txt"] = reportWith(scenario, scenario.reportLines.size());
      // Without hard links the data file before the run is kept as a copy.
      if (scenario.dataBefore) after["netdelt.dat.bak"] = *scenario.dataBefore;
      expectSnapshot(snapshotOf(directory.path), after);
    }
  }
}

TEST(ModesAndLocks, AModeTheFileSystemCannotKeepIsNoStop) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  // ENOTSUP is EOPNOTSUPP on Linux.
  for (const char* error : {"EPERM", "ENOSYS", "EOPNOTSUPP"}) {
    SCOPED_TRACE(error);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), kEdition);
    writeBytes(directory.file("netdelt.dat"), kStored);
    RunResult run = runNetdeltUnder(injectEach({{"fchmod", std::string("error=") + error}}), directory.path,
                                    {"2:100"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    expectSnapshot(snapshotOf(directory.path), {{"NODELIST.001", kEdition},
                                                {"netdelt.dat", kAfter},
                                                {"netdelt.dat.bak", kStored},
                                                {"netdelt.txt", kReport}});
  }
  // A failure of the device is no missing mode: the run stops, and the data file keeps its bytes.
  // (What a stop leaves of the report and the copy is told by the fatal-error tables.)
  ScratchDir directory;
  writeBytes(directory.file("NODELIST.001"), kEdition);
  writeBytes(directory.file("netdelt.dat"), kStored);
  RunResult run = runNetdeltUnder(injectEach({{"fchmod", "error=EIO"}}), directory.path, {"2:100"});
  EXPECT_EQ(expectFatalReport(run.err, "Error 57 replaceDataFile\r\n"),
            "the device failed while reading or writing netdelt.$$$ (I/O error): check the disk");
  EXPECT_EQ(run.status, 57);
  EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == kStored);
}

TEST(ModesAndLocks, ADirectoryThatTakesNoLocksIsNamedOnceAndTheRunGoesOn) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  // EBADF: NFS, which locks only a file open for writing; ENOLCK: no lock left to give. ENOTSUP
  // is EOPNOTSUPP on Linux.
  for (const char* error : {"EBADF", "EINVAL", "EOPNOTSUPP", "ENOLCK"}) {
    SCOPED_TRACE(error);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), kEdition);
    writeBytes(directory.file("netdelt.dat"), kStored);
    RunResult run = runNetdeltUnder(injectEach({{"flock", std::string("error=") + error}}), directory.path,
                                    {"2:100"});
    EXPECT_EQ(run.out, console(upToTheEnd()));
    EXPECT_EQ(run.err, kNoLocks);
    EXPECT_EQ(run.status, 0);
    expectSnapshot(snapshotOf(directory.path), {{"NODELIST.001", kEdition},
                                                {"netdelt.dat", kAfter},
                                                {"netdelt.dat.bak", kStored},
                                                {"netdelt.txt", kReport}});
  }
}

TEST(ModesAndLocks, TheWarningComesAfterAStopsTwoLines) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  ScratchDir directory;
  writeBytes(directory.file("NODELIST.001"), kEdition);
  RunResult run = runNetdeltUnder(injectEach({{"flock", "error=EOPNOTSUPP"}}), directory.path, {"2:999"});
  EXPECT_EQ(run.err, "Error 62 seekSection\r\n"
                     "netdelt: NODELIST.001 has no line \"Host,999,\" after \"Zone,2,\": check the net of 2:999\r\n" +
                         kNoLocks);
  EXPECT_EQ(run.status, 62);
}

TEST(ModesAndLocks, ALockThatFailsOtherwiseStopsTheRunBeforeAnyFile) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  expectStop({.title = "flock failing with EIO",
              .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}},
              .arguments = {"2:100"},
              .console = bannerText(),
              .err = "Error 57 lockRunDirectory\r\n",
              .status = 57,
              .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}},
              .prefix = injectEach({{"flock", "error=EIO"}}),
              .words = "the device failed while reading or writing the current directory (I/O error): check "
                       "the disk"});
}

}  // namespace
