// Nothing is created or read through a name that changed after the run looked at it. Each case
// holds the run for two seconds right after one of its looks at a name (strace delays the call's
// return), plants a link under the name meanwhile, and lets the run go on: the run creates no
// file where the link points and reads no byte of the file it leads to. A device, pipe or
// directory under the data file's name is refused from its kind, without an open; a data file
// of nothing but zero bytes is no data file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "robustness/directory_snapshot.h"
#include "robustness/net_scenario.h"
#include "robustness/small_net.h"
#include "robustness/stop_case.h"
#include "robustness/syscall_trace.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

const std::string kEdition = nodelist({kDown1});
const std::string kAfter = kHostRecord + kDown1Record;
const std::string kNewReport =
    reportHeaderLines("2", "100") + crlf({kNode1MarkedDown, "100/2 Cid Two, Gamma Glen has disappeared.",
                                          "100/2 Cid Two, Gamma Glen has been deleted from nodelist"});
// Another net's records, and its nodes as a converted MAKENL.CTL holds them.
const std::string kForeignRecords = recordBytes(NodeStatus::Listed, 0, "Foreign Host", "Far Away") +
                                    recordBytes(NodeStatus::Listed, 9, "Foreign Nine", "Far Away");
const std::string kForeignCopy = crlf({"Host,100,Foreign_Hub,Far_Away,Foreign_Host,9-555,9600,CM",
                                       ",9,Foreign_Point,Far_Away,Foreign_Nine,9-555,9600,CM", ";"});

bool isStatCall(const std::string& name) { return name.find("stat") != std::string::npos; }

// The call after which the run is held: in a listing of `calls`, the last look (a stat of any
// spelling) at `name` before the first open of it, or else the last look at all; or, where
// `closeOf` is set, the first close of it.
const TracedCall* holdingCall(const std::vector<TracedCall>& calls, const std::string& name, bool closeOf) {
  const TracedCall* found = nullptr;
  for (const TracedCall& call : calls) {
    if (call.fileName() != name) continue;
    if (closeOf) {
      if (call.name == "close") return &call;
      continue;
    }
    if (call.name == "openat") break;
    if (isStatCall(call.name)) found = &call;
  }
  return found;
}

struct Gap {
  const char* what;
  Snapshot before;
  std::vector<std::string> arguments;
  std::string name;      // the name looked at
  bool afterClose;       // held after the first close of `name` rather than after the last look
  // Plants the link; `outside` is a directory beside the run's.
  std::function<void(const ScratchDir& directory, const ScratchDir& outside)> plant;
  int status;
  std::string err;       // the first line
  std::string words;     // of the line after it, when the run stops
  Snapshot after;        // the run's directory; links as linkTo of their target
  Snapshot outsideAfter; // the directory the links point into
};

TEST(PlantedNames, ALinkPlantedInTheGapAfterALookIsNeverFollowed) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  ScratchDir outside;
  const std::string absent = outside.file("created-through-a-link");
  const std::string foreign = outside.file("foreign");
  const std::vector<Gap> gaps = {
      {.what = "no data file when looked at, then a link to a name outside",
       .before = {{"NODELIST.001", kEdition}},
       .arguments = {"2:100"},
       .name = "netdelt.dat",
       .afterClose = false,
       .plant = [&](const ScratchDir& directory, const ScratchDir&) {
         ASSERT_EQ(symlink(absent.c_str(), directory.file("netdelt.dat").c_str()), 0);
       },
       .status = 0,
       .err = "",
       .words = "",
       .after = {{"NODELIST.001", kEdition},
                 {"netdelt.dat", kHostRecord + kDown1Record},
                 {"netdelt.txt", crlf({kHostAdded, "100/1 Bob One, Beta Bay added to database"})}},
       .outsideAfter = {}},
      {.what = "the data file when looked at, then a link to another net's data file",
       .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}},
       .arguments = {"2:100"},
       .name = "netdelt.dat",
       .afterClose = false,
       .plant = [&](const ScratchDir& directory, const ScratchDir&) {
         writeBytes(foreign, kForeignRecords);
         ASSERT_EQ(unlink(directory.file("netdelt.dat").c_str()), 0);
         ASSERT_EQ(symlink(foreign.c_str(), directory.file("netdelt.dat").c_str()), 0);
       },
       .status = 70,
       .err = "Error 70 openDataFile\r\n",
       .words = "netdelt.dat changed while the run looked at it (another file took its name): another program "
                "is at work in this directory; run again when it is done",
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", linkTo(foreign)}},
       .outsideAfter = {{"foreign", kForeignRecords}}},
      {.what = "the converted MAKENL.CTL when written, then a link to another net's nodes",
       .before = {{"MAKENL.CTL", crlf({kHost, kDown1})}, {"netdelt.dat", kStored}},
       .arguments = {"MAKENL", "2:100"},
       .name = "netdelt.$$$",
       .afterClose = true,
       .plant = [&](const ScratchDir& directory, const ScratchDir&) {
         writeBytes(foreign, kForeignCopy);
         ASSERT_EQ(unlink(directory.file("netdelt.$$$").c_str()), 0);
         ASSERT_EQ(symlink(foreign.c_str(), directory.file("netdelt.$$$").c_str()), 0);
       },
       .status = 70,
       .err = "Error 70 openNodelistReader\r\n",
       .words = "netdelt.$$$ changed while the run looked at it (another file took its name): another program "
                "is at work in this directory; run again when it is done",
       .after = {{"MAKENL.CTL", crlf({kHost, kDown1})}, {"netdelt.dat", kStored}},
       .outsideAfter = {{"foreign", kForeignCopy}}},
      // The report is only read to see what it is, and never written through its name.
      {.what = "the report when looked at, then a link to another net's data file",
       .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}, {"netdelt.txt", "last week's report"}},
       .arguments = {"2:100"},
       .name = "netdelt.txt",
       .afterClose = false,
       .plant = [&](const ScratchDir& directory, const ScratchDir&) {
         writeBytes(foreign, kForeignRecords);
         ASSERT_EQ(unlink(directory.file("netdelt.txt").c_str()), 0);
         ASSERT_EQ(symlink(foreign.c_str(), directory.file("netdelt.txt").c_str()), 0);
       },
       .status = 70,
       .err = "Error 70 openReport\r\n",
       .words = "netdelt.txt changed while the run looked at it (another file took its name): another program "
                "is at work in this directory; run again when it is done",
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}, {"netdelt.txt", linkTo(foreign)}},
       .outsideAfter = {{"foreign", kForeignRecords}}},
  };
  for (const Gap& gap : gaps) {
    SCOPED_TRACE(gap.what);
    ScratchDir probe;
    for (const auto& [name, bytes] : gap.before) writeBytes(probe.file(name), bytes);
    RunResult listed;
    std::vector<TracedCall> calls = traceCalls(probe.path, gap.arguments, kStatCalls + ",openat,close", listed);
    const TracedCall* hold = holdingCall(calls, gap.name, gap.afterClose);
    ASSERT_NE(hold, nullptr);
    ScratchDir directory;
    for (const auto& [name, bytes] : gap.before) writeBytes(directory.file(name), bytes);
    RunResult run;
    std::thread held([&] {
      run = runNetdeltUnder(injectAt(hold->name, hold->occurrence, "delay_exit=2000000"), directory.path,
                            gap.arguments);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    gap.plant(directory, outside);
    held.join();
    EXPECT_EQ(run.status, gap.status) << run.err;
    if (gap.status == 0) {
      EXPECT_EQ(run.err, gap.err);
    } else {
      EXPECT_EQ(expectFatalReport(run.err, gap.err), gap.words);
    }
    Snapshot after = snapshotOf(directory.path);
    if (after.count("netdelt.txt") != 0) after["netdelt.txt"] = withoutTitleDateIfAny(after["netdelt.txt"]);
    expectSnapshot(after, gap.after);
    expectSnapshot(snapshotOf(outside.path), gap.outsideAfter);
    std::filesystem::remove(foreign);
  }
}

// What the data file's name leads to is told from the name: a device (a link to one), a pipe or
// a directory is never opened.
TEST(PlantedNames, ADataFileThatIsNoPlainFileIsRefusedWithoutAnOpen) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> make;
    std::string target;  // what an open would name, besides netdelt.dat
  };
  const std::vector<Case> cases = {
      {"a link to /dev/null", [](const ScratchDir& d) { plantLink(d, "/dev/null", "netdelt.dat"); }, "/dev/null"},
      {"a link to /dev/zero", [](const ScratchDir& d) { plantLink(d, "/dev/zero", "netdelt.dat"); }, "/dev/zero"},
      {"a pipe", [](const ScratchDir& d) { ASSERT_EQ(mkfifo(d.file("netdelt.dat").c_str(), 0600), 0); }, ""},
      {"a directory", [](const ScratchDir& d) { std::filesystem::create_directory(d.file("netdelt.dat")); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), kEdition);
    c.make(directory);
    RunResult run;
    std::vector<std::string> opened;
    for (const TracedCall& call : traceCalls(directory.path, {"2:100"}, "openat", run)) {
      if (call.fileName() == "netdelt.dat" || (!c.target.empty() && call.path == c.target)) opened.push_back(call.path);
    }
    EXPECT_EQ(run.status, 75);
    EXPECT_EQ(expectFatalReport(run.err, "Error 75 openDataFile\r\n"),
              "the data file netdelt.dat is not a plain file that may be written (a device, a pipe, a directory, a "
              "read-only file): name a data file with D");
    EXPECT_EQ(opened, std::vector<std::string>{});
    EXPECT_FALSE(pathExists(directory.file("netdelt.txt")));
  }
}

TEST(PlantedNames, ADataFileOfZeroBytesThroughoutIsNoDataFile) {
  for (std::size_t size : {std::size_t{1}, std::size_t{75}, std::size_t{150}, std::size_t{75 * 1000}}) {
    const std::string zeros(size, '\0');
    expectStop({.title = std::to_string(size) + " zero bytes",
                .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", zeros}},
                .arguments = {"2:100"},
                .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                                    "Reading datafile NETDELT.DAT"}),
                .err = "Error 9 openDataFile\r\n",
                .status = 9,
                .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", zeros}},
                .words = "netdelt.dat is not a data file of this program (its " + std::to_string(size) +
                         (size == 1 ? " byte is zero" : " bytes are all zero") + "): check the D option"});
  }
  // One byte that is not zero makes it records again, refused or taken as such.
  ScratchDir directory;
  writeBytes(directory.file("NODELIST.001"), kEdition);
  writeBytes(directory.file("netdelt.dat"), kStored + std::string(75, '\0'));
  RunResult run = runNetdelt(directory.path, {"2:100"});
  EXPECT_EQ(run.status, 0) << run.err;
}

}  // namespace
