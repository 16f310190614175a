// The data file is never two files and never anything but a file: names that would make the
// run write over what it reads are refused, links and devices cannot redirect the new
// database, the record limit holds in comparison runs too, the new data file keeps the old
// one's access, and failing or interrupted system calls never pass for an answer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "base/fatal_error.h"
#include "nodelist/nodelist_reader.h"
#include "robustness/directory_snapshot.h"
#include "robustness/net_scenario.h"
#include "robustness/small_net.h"
#include "robustness/stop_case.h"
#include "robustness/syscall_trace.h"
#include "support/expect_stop.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// Set against kStored, this edition marks node 1 down and drops node 2. A finished comparison
// therefore has to change the data file, and the tests can tell an untouched file (kStored) from a
// replaced one (kAfter).
const std::string kEdition = nodelist({kDown1});
const std::string kAfter = kHostRecord + kDown1Record;

// The console lines of a run that gets as far as naming its data file. The name is announced
// before the file is opened, so these lines also appear when openDataFile is what stops the run.
// `dataName` must be given in capitals, as the console shows it.
std::vector<std::string> upToData(const std::string& dataName) {
  return {"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .", "Reading datafile " + dataName};
}

TEST(DataFileSafety, ANameThatWouldMakeOneFileTwoIsRefusedWithError70) {
  std::string control = crlf({kHost, kNode1});
  auto hardLink = [](const std::string& from, const std::string& to) {
    return [from, to](const ScratchDir& directory) {
      ASSERT_EQ(::link(directory.file(from).c_str(), directory.file(to).c_str()), 0);
    };
  };
  std::vector<std::string> toReport = upToData("NET.DAT");
  toReport.push_back("Writing file NET.DAT");
  const std::vector<Stop> stops = {
      {.title = "D and O the same file",
       .before = {{"NODELIST.001", kEdition}, {"net.dat", kStored}},
       .arguments = {"Dnet.dat", "Onet.dat", "2:100"},
       .console = console(toReport),
       .err = "Error 70 openReport\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}, {"net.dat", kStored}}},
      // The data file that is not there yet is not created: its name is the one refused.
      {.title = "D and O the same new file",
       .before = {{"NODELIST.001", kEdition}},
       .arguments = {"Dnet.dat", "Onet.dat", "2:100"},
       .console = console(toReport),
       .err = "Error 70 openReport\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}}},
      {.title = "O the nodelist",
       .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}},
       .arguments = {"ONODELIST.001", "2:100"},
       .console = console({upToData("NETDELT.DAT")[0], upToData("NETDELT.DAT")[1], upToData("NETDELT.DAT")[2],
                           "Writing file NODELIST.001"}),
       .err = "Error 70 openReport\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}}},
      {.title = "O a hard link to the nodelist",
       .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}},
       .arguments = {"Oweekly.txt", "2:100"},
       .console = console({upToData("NETDELT.DAT")[0], upToData("NETDELT.DAT")[1], upToData("NETDELT.DAT")[2],
                           "Writing file WEEKLY.TXT"}),
       .err = "Error 70 openReport\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}, {"weekly.txt", kEdition}},
       .prepare = hardLink("NODELIST.001", "weekly.txt")},
      {.title = "D the nodelist",
       .before = {{"NODELIST.001", kEdition}},
       .arguments = {"DNODELIST.001", "2:100"},
       .console = console(upToData("NODELIST.001")),
       .err = "Error 70 openDataFile\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}}},
      {.title = "O netdelt.$$$",
       .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}},
       .arguments = {"Onetdelt.$$$", "2:100"},
       .console = console({upToData("NETDELT.DAT")[0], upToData("NETDELT.DAT")[1], upToData("NETDELT.DAT")[2],
                           "Writing file NETDELT.$$$"}),
       .err = "Error 70 openReport\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}}},
      {.title = "D netdelt.$$$",
       .before = {{"NODELIST.001", kEdition}},
       .arguments = {"Dnetdelt.$$$", "2:100"},
       .console = console(upToData("NETDELT.$$$")),
       .err = "Error 70 openDataFile\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}}},
      // MAKENL mode: the converted copy goes with the run.
      {.title = "D MAKENL.CTL",
       .before = {{"MAKENL.CTL", control}},
       .arguments = {"MAKENL", "DMAKENL.CTL", "2:100"},
       .console = console({"Processing MAKENL.CTL . . .", "Reading nodelist  . . .",
                           "Reading datafile MAKENL.CTL"}),
       .err = "Error 70 openDataFile\r\n",
       .status = 70,
       .after = {{"MAKENL.CTL", control}}},
      {.title = "O MAKENL.CTL",
       .before = {{"MAKENL.CTL", control}, {"netdelt.dat", kStored}},
       .arguments = {"MAKENL", "OMAKENL.CTL", "2:100"},
       .console = console({"Processing MAKENL.CTL . . .", "Reading nodelist  . . .",
                           "Reading datafile NETDELT.DAT", "Writing file MAKENL.CTL"}),
       .err = "Error 70 openReport\r\n",
       .status = 70,
       .after = {{"MAKENL.CTL", control}, {"netdelt.dat", kStored}}},
  };
  for (const Stop& stop : stops) expectStop(stop);
}

// What counts is what the name leads to: links to devices are refused here, while a link to a
// plain file is accepted in LinkedDataFilesKeepTheOtherNamesBytes. /dev/null would read as an
// empty data file and /dev/zero would have no end. The link or pipe itself must still be there
// after the stop.
TEST(DataFileSafety, ADataFileThatIsNoPlainFileIsRefusedWithError75) {
  // This local name hides the helper of the same name. Inside the test, linkTo gives a step that
  // plants the link, and ::linkTo gives the entry expected for a link in `after`; mixing them up
  // does not describe the same thing.
  auto linkTo = [](const std::string& target) {
    return [target](const ScratchDir& directory) { plantLink(directory, target, "netdelt.dat"); };
  };
  auto fifo = [](const ScratchDir& directory) {
    ASSERT_EQ(::mkfifo(directory.file("netdelt.dat").c_str(), 0600), 0);
  };
  const std::vector<Stop> stops = {
      {.title = "a link to /dev/null",
       .before = {{"NODELIST.001", kEdition}},
       .arguments = {"2:100"},
       .console = console(upToData("NETDELT.DAT")),
       .err = "Error 75 openDataFile\r\n",
       .status = 75,
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", ::linkTo("/dev/null")}},
       .prepare = linkTo("/dev/null")},
      {.title = "a link to /dev/zero",
       .before = {{"NODELIST.001", kEdition}},
       .arguments = {"2:100"},
       .console = console(upToData("NETDELT.DAT")),
       .err = "Error 75 openDataFile\r\n",
       .status = 75,
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", ::linkTo("/dev/zero")}},
       .prepare = linkTo("/dev/zero")},
      // A pipe without a writer would hold an ordinary open for good.
      {.title = "a pipe",
       .before = {{"NODELIST.001", kEdition}},
       .arguments = {"2:100"},
       .console = console(upToData("NETDELT.DAT")),
       .err = "Error 75 openDataFile\r\n",
       .status = 75,
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", "<pipe>"}},
       .prepare = fifo},
  };
  for (const Stop& stop : stops) expectStop(stop);
}

TEST(DataFileSafety, ANodelistThatTurnsOutToBeAPipeIsRefusedWithoutBlocking) {
  ScratchDir directory;
  ASSERT_EQ(::mkfifo(directory.file("NODELIST.001").c_str(), 0600), 0);
  // Nobody opens the pipe for writing, so an ordinary open for reading would wait for good, and
  // the test would hang here instead of failing. openLineSource is called directly, with the
  // pipe's path, so the nodelist search plays no part.
  FatalError error = stopOf([&] { openLineSource(directory.file("NODELIST.001"), Place::OpenNodelistReader); });
  EXPECT_EQ(error.number, 75);
}

// The new database takes over the name netdelt.dat and is not written through it. With either kind
// of link, writing in place would change backup.dat, the other name of the old records.
TEST(DataFileSafety, LinkedDataFilesKeepTheOtherNamesBytes) {
  for (bool symbolic : {false, true}) {
    SCOPED_TRACE(symbolic ? "a symbolic link" : "a hard link");
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), kEdition);
    writeBytes(directory.file("backup.dat"), kStored);
    // A symbolic link's target is resolved from the directory that holds the link, so the bare
    // name is right there. link() resolves its path from the working directory of this process and
    // needs the full path.
    int linked = symbolic ? ::symlink("backup.dat", directory.file("netdelt.dat").c_str())
                          : ::link(directory.file("backup.dat").c_str(), directory.file("netdelt.dat").c_str());
    ASSERT_EQ(linked, 0);
    RunResult run = runNetdelt(directory.path, {"2:100"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(readBytes(directory.file("backup.dat")) == kStored);
    // The new data file is a plain file of its own.
    struct stat info;
    // lstat looks at the name itself. stat would follow a symbolic link that was still in place
    // and report the plain file behind it, and the check below would pass for the wrong reason.
    ASSERT_EQ(::lstat(directory.file("netdelt.dat").c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // A name still sharing its file with backup.dat would show a count of 2.
    EXPECT_EQ(info.st_nlink, 1u);
    EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == kAfter);
  }
}

TEST(DataFileSafety, TheNewDataFileKeepsTheOldOnesPermissions) {
  // A new file's mode is cut down by the umask: under 022, a file created with 0664 ends up as
  // 0644. Group write in the last case therefore shows that the mode is carried over from the old
  // file.
  for (mode_t mode : {0600, 0640, 0664}) {
    // The trace prints the mode in decimal, so 0640 shows up as 416.
    SCOPED_TRACE(mode);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), kEdition);
    writeBytes(directory.file("netdelt.dat"), kStored);
    ASSERT_EQ(::chmod(directory.file("netdelt.dat").c_str(), mode), 0);
    RunResult run = runNetdelt(directory.path, {"2:100"});
    EXPECT_EQ(run.status, 0) << run.err;
    struct stat info;
    ASSERT_EQ(::stat(directory.file("netdelt.dat").c_str(), &info), 0);
    // st_mode also holds the file type; the mask keeps the permission, set-id and sticky bits.
    EXPECT_EQ(info.st_mode & 07777, mode);
    EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == kAfter);
  }
}

// A comparison run may not leave more records than a data file can hold; new nodes count only
// when they are kept.
TEST(DataFileSafety, TheRecordLimitHoldsInAComparisonRun) {
  std::string stored;
  std::vector<std::string> all, replaced;
  // Nodes 0 to 32766 make 32767 records, the most a data file can hold, with the Host as node 0.
  // These numbers fit the 16 bits of the record's number, which the cast relies on.
  for (int node = 0; node < 32767; ++node) {
    std::string n = std::to_string(node);
    stored += recordBytes(NodeStatus::Listed, static_cast<std::int16_t>(node), "Sysop " + n, "Town " + n);
    if (node > 0) all.push_back("," + n + ",Post,Town_" + n + ",Sysop_" + n + ",1-555,9600,CM");
    // Every old node but the Host gone, as many new ones in their place.
    if (node > 0) replaced.push_back("," + std::to_string(node + 32767) + ",Post,New_Town,New_Sysop,1-555,9600,CM");
  }
  // One node beyond the full file: the 32767 stored ones are still listed, so keeping this one too
  // would make 32768 records.
  all.push_back(",40000,Post,New_Town,New_Sysop,1-555,9600,CM");
  auto section = [](const std::vector<std::string>& lines) {
    // The Host's town and sysop match stored record 0 once the underscores are read as blanks, so
    // the Host counts as unchanged in both runs.
    std::vector<std::string> whole = {kZone, "Host,100,Net_100_Hub,Town_0,Sysop_0,1-555,9600,CM"};
    whole.insert(whole.end(), lines.begin(), lines.end());
    whole.push_back(";");
    return crlf(whole);
  };
  {
    SCOPED_TRACE("32767 records and one new node");
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), section(all));
    writeBytes(directory.file("netdelt.dat"), stored);
    RunResult run = runNetdelt(directory.path, {"2:100"});
    expectFatalReport(run.err, "Error 63 compactDataFile\r\n");
    EXPECT_EQ(run.status, 63);
    // The limit is met in compactDataFile, late in the run, and the old data file must still be
    // whole at that point.
    EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == stored);
    // The report is not written, and the copies go.
    EXPECT_EQ(listNames(directory.path), (std::vector<std::string>{"NODELIST.001", "netdelt.dat"}));
  }
  {
    SCOPED_TRACE("every node replaced by a new one");
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), section(replaced));
    writeBytes(directory.file("netdelt.dat"), stored);
    RunResult run = runNetdelt(directory.path, {"2:100"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The limit applies to what remains, not to old and new together, which would be 32767 + 32766
    // = 65533. The Host and 32766 new nodes come to exactly 32767 records of 75 bytes.
    EXPECT_EQ(readBytes(directory.file("netdelt.dat")).size(), 32767u * 75u);
  }
}

// An answer that only looks like one: a listing that fails, a read that comes back short.
TEST(DataFileSafety, AFailingListingOrAShortReadStopsTheRun) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  // NETDELT.DAT in capitals is found only by listing the directory; the nodelist search lists
  // it before. The listing for the data file's name fails (readdir reads with getdents64).
  ScratchDir probe;
  writeBytes(probe.file("NODELIST.001"), kEdition);
  writeBytes(probe.file("NETDELT.DAT"), kStored);
  RunResult listed;
  std::vector<TracedCall> calls = traceCalls(probe.path, {"2:100"}, "getdents64", listed);
  int second = 0;
  for (std::size_t k = 1; k < calls.size() && second == 0; ++k) {
    if (calls[k - 1].result == 0) second = calls[k].occurrence;
  }
  ASSERT_NE(second, 0);
  expectStop({.title = "EIO while listing for the data file's name",
              .before = {{"NODELIST.001", kEdition}, {"NETDELT.DAT", kStored}},
              .arguments = {"2:100"},
              .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . ."}),
              .err = "Error 57 resolveDefaultName\r\n",
              .status = 57,
              .after = {{"NODELIST.001", kEdition}, {"NETDELT.DAT", kStored}},
              .prefix = injectAt("getdents64", second, "error=EIO"),
              .words = "the device failed while reading or writing the current directory (I/O error): check "
                       "the disk"});
  expectStop({.title = "EIO while searching for the nodelist",
              .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}},
              .arguments = {"2:100"},
              .console = console({"Processing nodelist . . ."}),
              .err = "Error 57 findFirstFile\r\n",
              .status = 57,
              .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}},
              .prefix = injectAt("getdents64", 1, "error=EIO")});
  // The data file reads as ending at once, as a file cut short after it was measured would. Its
  // records are read where they lie (mmap); where it cannot be mapped, with pread (which strace
  // names pread64): the mapping is refused here, as a file system that cannot map refuses it.
  // The records are read and checked at the open, before the report is.
  expectStop({.title = "a short read of the data file",
              .before = {{"NODELIST.001", kEdition}, {"NETDELT.DAT", kStored}},
              .arguments = {"2:100"},
              .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                                  "Reading datafile NETDELT.DAT"}),
              .err = "Error 62 openDataFile\r\n",
              .status = 62,
              .after = {{"NODELIST.001", kEdition}, {"NETDELT.DAT", kStored}},
              .prefixIn = [](const ScratchDir& directory) {
                return injectAtFile(directory.file("NETDELT.DAT"), {{"mmap", "error=ENODEV"}, {"pread64", "retval=0"}});
              }});
}

// Every call that a signal can interrupt is tried again: interrupted at every other call of
// each kind, a run gives exactly what an uninterrupted one gives.
TEST(DataFileSafety, InterruptedCallsAreTriedAgain) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  // Every spelling of each call the program makes (syscall_trace.h).
  const std::string calls = "openat,read,pread64,write,pwrite64,fsync," + kRenameCalls +
                            ",unlink,unlinkat,getdents64,fchmod,fchown,flock";
  for (bool makenl : {false, true}) {
    for (bool firstBuild : {false, true}) {
      SCOPED_TRACE(std::string(makenl ? "MAKENL" : "nodelist") + (firstBuild ? ", first build" : ", comparison"));
      ScratchDir directory;
      std::vector<std::string> arguments = {"2:100"};
      if (makenl) {
        writeBytes(directory.file("MAKENL.CTL"), crlf({kHost, kDown1}));
        arguments.insert(arguments.begin(), "MAKENL");
      } else {
        writeBytes(directory.file("NODELIST.001"), kEdition);
      }
      // The name in capitals makes the comparison runs find their data file by listing the
      // directory, which brings getdents64 under test as well.
      if (!firstBuild) writeBytes(directory.file("NETDELT.DAT"), kStored);
      // The loader's calls before the program's own (its banner comes first) are left alone.
      ScratchDir probe;
      for (const std::string& name : listNames(directory.path)) {
        // The traced run changes its directory, so it works on a copy. The interrupted run must
        // start from the same files as the traced one, or the call numbers taken from the trace
        // would not apply.
        writeBytes(probe.file(name), readBytes(directory.file(name)));
      }
      RunResult listed;
      std::map<std::string, int> first;
      bool started = false;
      // Keeps, for each kind of call, the number of its first use after the banner. The test of
      // `started` comes before the line that sets it, so the banner's own write is passed over and
      // the first write recorded is the one after it.
      for (const TracedCall& call : traceCalls(probe.path, arguments, calls, listed)) {
        if (started && first.count(call.name) == 0) first[call.name] = call.occurrence;
        if (call.name == "write" && call.descriptor == 1) started = true;
      }
      std::vector<std::pair<std::string, std::string>> rules;
      for (const auto& [name, occurrence] : first) {
        // The rule hits the call with this number and then every second one: from 5 on, calls 5,
        // 7, 9. A retry straight after an interrupted call therefore gets through. With a step of
        // 1 the retries would fail too, and a program that keeps trying would not end.
        rules.push_back({name, "error=EINTR:when=" + std::to_string(occurrence) + "+2"});
      }
      // Guards against a trace that caught little or nothing, since a run without interruptions
      // would pass the checks below and prove nothing.
      ASSERT_GE(rules.size(), 8u);
      RunResult run = runNetdeltUnder(injectEach(rules), directory.path, arguments);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      // A first build creates the file in small letters, while a comparison run keeps the spelling
      // it found.
      std::string dataName = firstBuild ? "netdelt.dat" : "NETDELT.DAT";
      EXPECT_TRUE(readBytes(directory.file(dataName)) == kAfter)
          << describeRecords(readBytes(directory.file(dataName)));
      std::string report = withoutTitleDateIfAny(readBytes(directory.file("netdelt.txt")));
      // A first build writes no title, just the nodes added, including node 1 although it is down.
      // A comparison puts its header first, then node 1 marked down and node 2 first as
      // disappeared and then as deleted.
      EXPECT_EQ(report, firstBuild ? crlf({kHostAdded, "100/1 Bob One, Beta Bay added to database"})
                                   : reportHeaderLines("2", "100") +
                                         crlf({kNode1MarkedDown, "100/2 Cid Two, Gamma Glen has disappeared.",
                                               "100/2 Cid Two, Gamma Glen has been deleted from nodelist"}));
      EXPECT_FALSE(pathExists(directory.file("netdelt.$$$")));
    }
  }
}

}  // namespace
