// One run at a time in a directory: a run that finds another one at work waits for it and then
// works on the database that run left; one that waits too long stops with error 70 having
// touched nothing. The first run is held up inside its work by an strace delay.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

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
const std::vector<std::string> kReport = {kNode1MarkedDown, "100/2 Cid Two, Gamma Glen has disappeared.",
                                          "100/2 Cid Two, Gamma Glen has been deleted from nodelist"};
// What a run says at once when it has waited a second for the lock.
const std::string kWaiting = "netdelt: waiting for another run in this directory\r\n";

// Net 100 with node 1 going down and node 2 gone, over the stored net. The first run sleeps for
// `seconds` as it enters its first fsync (the new data file's), with the lock held; the second
// starts a second later.
std::pair<RunResult, RunResult> overlappingRuns(const ScratchDir& directory, int seconds) {
  writeBytes(directory.file("NODELIST.001"), kEdition);
  writeBytes(directory.file("netdelt.dat"), kStored);
  std::vector<std::string> delay = injectAt("fsync", 1, "delay_enter=" + std::to_string(seconds * 1000000));
  RunResult first, second;
  std::thread held([&] { first = runNetdeltUnder(delay, directory.path, {"2:100"}); });
  std::this_thread::sleep_for(std::chrono::seconds(1));
  second = runNetdelt(directory.path, {"2:100"});
  held.join();
  return {first, second};
}

TEST(RunLock, ASecondRunWaitsForTheFirstAndWorksOnItsDatabase) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  ScratchDir directory;
  auto [first, second] = overlappingRuns(directory, 3);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(second.status, 0) << second.err;
  // It waited about two seconds, and said so after the first.
  EXPECT_EQ(second.err, kWaiting);
  // The second run saw the first one's changes as already made.
  EXPECT_EQ(withoutTitleDateIfAny(readBytes(directory.file("netdelt.txt"))), noChangesReport("2", "100"));
  EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == kAfter);
  // The backup is the first run's: the second changed nothing.
  EXPECT_TRUE(readBytes(directory.file("netdelt.dat.bak")) == kStored);
  EXPECT_EQ(listNames(directory.path),
            (std::vector<std::string>{"NODELIST.001", "netdelt.dat", "netdelt.dat.bak", "netdelt.txt"}));
}

TEST(RunLock, ARunThatWaitsTooLongStopsWithError70AndTouchesNothing) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  ScratchDir directory;
  auto [first, second] = overlappingRuns(directory, 13);
  EXPECT_EQ(second.out, bannerText());
  // The line said while it waited came before the stop.
  EXPECT_EQ(second.err.substr(0, kWaiting.size()), kWaiting);
  EXPECT_EQ(expectFatalReport(second.err.substr(kWaiting.size()), "Error 70 lockRunDirectory\r\n"),
            "another netdelt run has worked in this directory for 10 seconds: run again when it has ended");
  EXPECT_EQ(second.status, 70);
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(withoutTitleDateIfAny(readBytes(directory.file("netdelt.txt"))),
            reportHeaderLines("2", "100") + crlf(kReport));
  EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == kAfter);
}

// A mistyped long option, a name cut apart by a separator, or no word at all ends the run
// before the lock is taken and before any file of the directory is opened, listed or looked at;
// the same run without the slip does all of that.
TEST(RunLock, ASlipOnTheCommandLineEndsTheRunBeforeTheLockAndEveryFile) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{"--dry-run", "2:100"}, true},
      {{"Orep-100.txt", "2:100"}, true},
      {{}, true},
      {{"2:100"}, false},
  };
  for (const auto& [arguments, refused] : cases) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), kEdition);
    writeBytes(directory.file("netdelt.dat"), kStored);
    RunResult run;
    // The loader's own calls name its files by absolute paths; the program's name the current
    // directory's files by relative ones. Opens, looks and listings under glibc's names
    // (syscall_trace.h).
    std::vector<std::string> own;
    std::string looks = "openat,getdents64,flock," + kStatCalls;
    for (const TracedCall& call : traceCalls(directory.path, arguments, looks, run)) {
      if (call.name == "flock" || call.name == "getdents64" || (!call.path.empty() && call.path[0] != '/')) {
        own.push_back(call.name + " " + call.path);
      }
    }
    auto made = [&](const std::string& call) {
      return std::any_of(own.begin(), own.end(), [&](const std::string& c) { return c.starts_with(call); });
    };
    EXPECT_EQ(run.status, refused ? 1 : 0) << run.err;
    if (refused) {
      EXPECT_EQ(own, std::vector<std::string>{});
      expectSnapshot(snapshotOf(directory.path), {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}});
    } else {
      EXPECT_TRUE(made("flock ") && made("getdents64 ") && made("openat NODELIST.001")) << testing::PrintToString(own);
    }
  }
}

// Two nets kept in one directory, each with its own data file and report, run together again
// and again over editions that change both: every run completes and both databases are right.
TEST(RunLock, TwoNetsInOneDirectoryStartedTogether) {
  const std::string otherHost = "Host,200,Net_200_Hub,Far_Town,Ola_Host,2-200-555-0100,9600,CM";
  const std::string otherNode = ",7,Far_Point,Far_Town,Per_Seven,2-200-555-0107,9600,CM";
  auto edition = [&](bool odd) {
    std::vector<std::string> lines = {kZone, kHost, odd ? kDown1 : kNode1, kNode2, ";", otherHost};
    if (odd) lines.push_back(otherNode);
    lines.push_back(";");
    return crlf(lines);
  };
  const std::string net100[2] = {kStored, kHostRecord + kDown1Record + kNode2Record};
  const std::string net200[2] = {recordBytes(NodeStatus::Listed, 0, "Ola Host", "Far Town"),
                                 recordBytes(NodeStatus::Listed, 0, "Ola Host", "Far Town") +
                                     recordBytes(NodeStatus::Listed, 7, "Per Seven", "Far Town")};
  ScratchDir directory;
  writeBytes(directory.file("net100.dat"), kStored);
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int odd = round % 2;
    writeBytes(directory.file("NODELIST.001"), edition(odd));
    RunResult a, b;
    std::thread one([&] { a = runNetdelt(directory.path, {"Dnet100.dat", "Onet100.txt", "2:100"}); });
    std::thread two([&] { b = runNetdelt(directory.path, {"Dnet200.dat", "Onet200.txt", "2:200"}); });
    one.join();
    two.join();
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    ASSERT_TRUE(readBytes(directory.file("net100.dat")) == net100[odd]);
    ASSERT_TRUE(readBytes(directory.file("net200.dat")) == net200[odd]);
  }
  EXPECT_FALSE(pathExists(directory.file("netdelt.$$$")));
}

}  // namespace
