// The exit status tells the truth about the files. SIGINT, SIGTERM and SIGHUP end a run that has
// not yet begun to put its files in place, leaving the data file as it was; from the data file's
// rename on they are held, and the run finishes and exits 0 with the new data file. A reader
// that goes away from standard output does not end the run either. strace delivers each signal
// as the chosen call is entered, so no timing is involved.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <stdexcept>

#include "robustness/directory_snapshot.h"
#include "robustness/net_scenario.h"
#include "robustness/small_net.h"
#include "robustness/syscall_trace.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

const std::string kEdition = nodelist({kDown1});
const std::string kAfter = kHostRecord + kDown1Record;
const std::vector<std::string> kReportLines = {kNode1MarkedDown, "100/2 Cid Two, Gamma Glen has disappeared.",
                                               "100/2 Cid Two, Gamma Glen has been deleted from nodelist"};

void placeNet(const ScratchDir& directory) {
  writeBytes(directory.file("NODELIST.001"), kEdition);
  writeBytes(directory.file("netdelt.dat"), kStored);
}

// Where a signal lands: the occurrence of `call` among the calls of its name.
struct Landing {
  std::string title;
  std::string call;
  int occurrence = 0;
  bool afterTheRename = false;
};

// The calls around the data file's rename in an undisturbed run: the copy's sync before it, the
// rename itself, and the sync of the directory after it.
std::vector<Landing> landingsAroundTheRename() {
  ScratchDir probe;
  placeNet(probe);
  RunResult run;
  std::vector<TracedCall> calls = traceCalls(probe.path, {"2:100"}, "fsync," + kRenameCalls, run);
  EXPECT_EQ(run.status, 0) << run.err;
  Landing copySync{"the new data file's sync, before the rename", "fsync"};
  Landing rename{"the data file's rename", ""};
  Landing directorySync{"the directory's sync, after the rename", "fsync"};
  for (const TracedCall& call : calls) {
    if (call.name == "fsync" && call.fileName() == "netdelt.$$$" && rename.occurrence == 0) {
      copySync.occurrence = call.occurrence;
    } else if (isRenameCall(call.name) && call.fileName() == "netdelt.$$$") {
      rename.call = call.name;
      rename.occurrence = call.occurrence;
      rename.afterTheRename = true;
    } else if (call.name == "fsync" && rename.occurrence != 0 && directorySync.occurrence == 0) {
      directorySync.occurrence = call.occurrence;
      directorySync.afterTheRename = true;
    }
  }
  EXPECT_NE(copySync.occurrence, 0);
  EXPECT_NE(rename.occurrence, 0);
  EXPECT_NE(directorySync.occurrence, 0);
  return {copySync, rename, directorySync};
}

TEST(TerminationSignals, ASignalAfterTheRenameIsHeldAndTheRunEndsWithZero) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  std::vector<Landing> landings = landingsAroundTheRename();
  ASSERT_FALSE(testing::Test::HasFailure());
  for (const char* signal : {"INT", "TERM", "HUP"}) {
    for (const Landing& landing : landings) {
      SCOPED_TRACE(std::string("SIG") + signal + " at " + landing.title);
      ScratchDir directory;
      placeNet(directory);
      RunResult run = runNetdeltUnder(injectAt(landing.call, landing.occurrence, std::string("signal=") + signal),
                                      directory.path, {"2:100"});
      if (landing.afterTheRename) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_NE(run.out.find("\r\nElapsed:"), std::string::npos) << run.out;
        expectSnapshot(snapshotOf(directory.path),
                       {{"NODELIST.001", kEdition},
                        {"netdelt.dat", kAfter},
                        {"netdelt.dat.bak", kStored},
                        {"netdelt.txt", reportHeaderLines("2", "100") + crlf(kReportLines)}});
      } else {
        EXPECT_EQ(run.status, -1) << "the signal did not end the run";
        EXPECT_EQ(run.out.find("Elapsed:"), std::string::npos);
        EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == kStored)
            << describeRecords(readBytes(directory.file("netdelt.dat")));
      }
    }
  }
}

// Runs netdelt in `directory` with standard output a pipe that nobody reads any more, as in
// `netdelt 2:100 | head -1` once head has gone, and with the signal on a broken pipe at its
// default, which would end the process. Standard error is captured.
RunResult runIntoAClosedPipe(const std::string& directory, const std::vector<std::string>& arguments) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  close(pipeEnds[0]);
  std::vector<std::string> command = {netdeltBinary()};
  command.insert(command.end(), arguments.begin(), arguments.end());
  RunResult result = runCommandInto(command, directory, pipeEnds[1]);
  close(pipeEnds[1]);
  return result;
}

TEST(TerminationSignals, AReaderThatLeavesStandardOutputDoesNotEndTheRun) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "the program runs under another one";
  ScratchDir directory;
  placeNet(directory);
  RunResult run = runIntoAClosedPipe(directory.path, {"2:100"});
  EXPECT_EQ(run.status, 0) << "ended by a signal or a stop: " << run.err;
  EXPECT_EQ(run.err, "");
  expectSnapshot(snapshotOf(directory.path),
                 {{"NODELIST.001", kEdition},
                  {"netdelt.dat", kAfter},
                  {"netdelt.dat.bak", kStored},
                  {"netdelt.txt", reportHeaderLines("2", "100") + crlf(kReportLines)}});
}

}  // namespace
