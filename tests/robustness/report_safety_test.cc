// The report is as safe as the data file: its lines go into netdelt.$$o beside it, which takes
// its name only when the run completes, and no name planted around the run can turn the
// report against another file. Each case runs in a fresh directory and checks everything the
// run leaves there, and the files outside it that a link points to.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "robustness/directory_snapshot.h"
#include "robustness/net_scenario.h"
#include "robustness/small_net.h"
#include "robustness/stop_case.h"
#include "robustness/syscall_trace.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// Node 1 goes down and node 2 is gone.
const std::string kEdition = nodelist({kDown1});
const std::string kAfter = kHostRecord + kDown1Record;
const std::string kLastReport = crlf({"last week's report"});
const std::string kVictimBytes = "Someone else's file: it must keep these bytes.\r\n";

std::string newReport() {
  return reportHeaderLines("2", "100") + crlf({kNode1MarkedDown, "100/2 Cid Two, Gamma Glen has disappeared.",
                                               "100/2 Cid Two, Gamma Glen has been deleted from nodelist"});
}

// The warning of a run whose report was a symbolic link to `target`.
std::string wasALink(const std::string& target) {
  return "netdelt: netdelt.txt was a symbolic link to " + target +
         "; it is now a plain file holding this run's report, and " + target + " is left as it was\r\n";
}

std::string completedConsole() {
  std::vector<std::string> lines = consoleUpToReport();
  lines.push_back("Elapsed: 0 seconds");
  return console(lines);
}

// The run that meets a name planted at the report (`planted` beside the net's files, or what
// `prepare` makes) and completes: the new report and data file in place, the data file before
// the run as its backup, nothing else left; `err` the warnings.
Stop completedDespite(const std::string& title, const std::function<void(const ScratchDir&)>& prepare,
                      const Snapshot& planted = {}, const std::string& err = "") {
  Snapshot before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}};
  before.insert(planted.begin(), planted.end());
  return {.title = title,
          .before = before,
          .arguments = {"2:100"},
          .console = completedConsole(),
          .err = err,
          .status = 0,
          .after = {{"NODELIST.001", kEdition},
                    {"netdelt.dat", kAfter},
                    {"netdelt.dat.bak", kStored},
                    {"netdelt.txt", newReport()}},
          .prepare = prepare};
}

// The run that stops at the report's open, before anything is written: every file as it was.
Stop refusedAtTheReport(const std::string& title, int status, const Snapshot& planted,
                        const std::function<void(const ScratchDir&)>& prepare, const std::string& words = "") {
  Snapshot before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}};
  Snapshot after = before;
  after.insert(planted.begin(), planted.end());
  return {.title = title,
          .before = before,
          .arguments = {"2:100"},
          .console = console(consoleUpToReport()),
          .err = "Error " + std::to_string(status) + " openReport\r\n",
          .status = status,
          .after = after,
          .prepare = prepare,
          .words = words};
}

TEST(ReportSafety, PlantedNamesAtTheReportAreReplacedOrRefused) {
  ScratchDir outside;
  const std::string victim = outside.file("victim");
  const std::string program = readBytes(netdeltBinary());
  auto link = [](const std::string& target, const std::string& name) {
    return [target, name](const ScratchDir& directory) { plantLink(directory, target, name); };
  };
  const std::vector<Stop> stops = {
      // A link is replaced by a plain file; what it pointed to keeps its bytes.
      completedDespite("the report a link to someone else's file", link(victim, "netdelt.txt"), {},
                       wasALink(victim)),
      completedDespite("the report a link that leads nowhere", link(outside.file("never-created"), "netdelt.txt"),
                       {}, wasALink(outside.file("never-created"))),
      {.title = "the report a link to the running program",
       .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}, {"netdelt-copy", program}},
       .arguments = {"2:100"},
       .console = completedConsole(),
       .err = wasALink("netdelt-copy"),
       .status = 0,
       .after = {{"NODELIST.001", kEdition},
                 {"netdelt.dat", kAfter},
                 {"netdelt.dat.bak", kStored},
                 {"netdelt.txt", newReport()},
                 {"netdelt-copy", program}},
       .prepare =
           [](const ScratchDir& directory) {
             std::filesystem::permissions(directory.file("netdelt-copy"), std::filesystem::perms::owner_exec,
                                          std::filesystem::perm_options::add);
             plantLink(directory, "netdelt-copy", "netdelt.txt");
           },
       .program = "netdelt-copy"},
      // A stale copy of a stopped run is deleted by name, also when another name shares it.
      completedDespite("a stale plain netdelt.$$o", nullptr, {{"netdelt.$$o", "stale"}}),
      completedDespite("a stale netdelt.$$o linked to someone else's file",
                       [&victim](const ScratchDir& directory) {
                         ASSERT_EQ(::link(victim.c_str(), directory.file("netdelt.$$o").c_str()), 0);
                       }),
      // What cannot be a report, or a report's copy, stops the run before anything is written.
      refusedAtTheReport("the report a pipe", 75, {{"netdelt.txt", "<pipe>"}},
                         [](const ScratchDir& directory) {
                           ASSERT_EQ(mkfifo(directory.file("netdelt.txt").c_str(), 0644), 0);
                         }),
      refusedAtTheReport("the report a link to a pipe", 75,
                         {{"netdelt.txt", linkTo("fifo")}, {"fifo", "<pipe>"}},
                         [](const ScratchDir& directory) {
                           ASSERT_EQ(mkfifo(directory.file("fifo").c_str(), 0644), 0);
                           plantLink(directory, "fifo", "netdelt.txt");
                         }),
      refusedAtTheReport("the report a directory", 75, {{"netdelt.txt", directoryEntry()}},
                         [](const ScratchDir& directory) {
                           std::filesystem::create_directory(directory.file("netdelt.txt"));
                         }),
      refusedAtTheReport(
          "netdelt.$$o a link to someone else's file", 75,
          {{"netdelt.$$o", linkTo(victim)}, {"netdelt.txt", kLastReport}},
          [&victim](const ScratchDir& directory) {
            writeBytes(directory.file("netdelt.txt"), kLastReport);
            plantLink(directory, victim, "netdelt.$$o");
          },
          "netdelt.$$o is not a plain file (a link, a directory or a device): it is this program's "
          "temporary file; remove it"),
      refusedAtTheReport("netdelt.$$o a link to a plain file beside it", 75,
                         {{"netdelt.$$o", linkTo("netdelt.txt")}, {"netdelt.txt", kLastReport}},
                         [](const ScratchDir& directory) {
                           writeBytes(directory.file("netdelt.txt"), kLastReport);
                           plantLink(directory, "netdelt.txt", "netdelt.$$o");
                         }),
      refusedAtTheReport("netdelt.$$o a link that leads nowhere", 75, {{"netdelt.$$o", linkTo("nowhere")}},
                         link("nowhere", "netdelt.$$o")),
      refusedAtTheReport("netdelt.$$o a directory", 75, {{"netdelt.$$o", directoryEntry()}},
                         [](const ScratchDir& directory) {
                           std::filesystem::create_directory(directory.file("netdelt.$$o"));
                         }),
  };
  for (const Stop& stop : stops) {
    writeBytes(victim, kVictimBytes);
    expectStop(stop);
    EXPECT_EQ(readBytes(victim), kVictimBytes) << stop.title;
    EXPECT_FALSE(pathExists(outside.file("never-created"))) << stop.title;
  }
}

TEST(ReportSafety, TheReportNeverOverwritesADataFile) {
  std::string other = recordBytes(NodeStatus::Listed, 0, "Other Host", "Far Town") +
                      recordBytes(NodeStatus::Listed, 7, "Other Node", "Far Town");
  const std::vector<Stop> stops = {
      {.title = "D and O swapped",
       .before = {{"NODELIST.001", kEdition}, {"net100.dat", kStored}, {"net100.txt", newReport()}},
       .arguments = {"Dnet100.txt", "Onet100.dat", "2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NET100.TXT"}),
       .err = "Error 9 openDataFile\r\n",
       .status = 9,
       .after = {{"NODELIST.001", kEdition}, {"net100.dat", kStored}, {"net100.txt", newReport()}}},
      // Last week's report too short to be taken for a data file: then the report's name is.
      {.title = "D and O swapped, a short report",
       .before = {{"NODELIST.001", kEdition}, {"net100.dat", kStored}, {"net100.txt", kLastReport}},
       .arguments = {"Dnet100.txt", "Onet100.dat", "2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NET100.TXT", "Writing file NET100.DAT"}),
       .err = "Error 70 openReport\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}, {"net100.dat", kStored}, {"net100.txt", kLastReport}}},
      // A stale plain copy stays as it was when the run is refused.
      {.title = "O naming another net's data file",
       .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}, {"net200.dat", other},
                  {"netdelt.$$o", "stale"}},
       .arguments = {"Onet200.dat", "2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.DAT", "Writing file NET200.DAT"}),
       .err = "Error 70 openReport\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}, {"net200.dat", other},
                 {"netdelt.$$o", "stale"}},
       .words = "net200.dat looks like a data file (2 records): the report would overwrite it; check the "
                "O option"},
      // One record is a data file too: the smallest database is a net's Host alone.
      {.title = "O naming a data file of one record",
       .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}, {"net200.dat", kHostRecord}},
       .arguments = {"Onet200.dat", "2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.DAT", "Writing file NET200.DAT"}),
       .err = "Error 70 openReport\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}, {"net200.dat", kHostRecord}},
       .words = "net200.dat looks like a data file (1 record): the report would overwrite it; check the O option"},
      {.title = "O a link to a data file",
       .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}, {"net200.dat", other}},
       .arguments = {"Oreport.txt", "2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.DAT", "Writing file REPORT.TXT"}),
       .err = "Error 70 openReport\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}, {"net200.dat", other},
                 {"report.txt", linkTo("net200.dat")}},
       .prepare = [](const ScratchDir& directory) { plantLink(directory, "net200.dat", "report.txt"); },
       .words = "report.txt looks like a data file (2 records): the report would overwrite it; check the "
                "O option"},
      {.title = "O the report's copy in capitals",
       .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}},
       .arguments = {"ONETDELT.$$O", "2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.DAT", "Writing file NETDELT.$$O"}),
       .err = "Error 70 openReport\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}}},
      {.title = "D the report's copy",
       .before = {{"NODELIST.001", kEdition}},
       .arguments = {"Dnetdelt.$$o", "2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.$$O"}),
       .err = "Error 70 openDataFile\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}}},
      {.title = "O the backup's copy",
       .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}},
       .arguments = {"Onetdelt.$$b", "2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.DAT", "Writing file NETDELT.$$B"}),
       .err = "Error 70 openReport\r\n",
       .status = 70,
       .after = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}}},
  };
  for (const Stop& stop : stops) expectStop(stop);
  // A report of fewer than 75 bytes, or of text, is a report: it is written over.
  for (const std::string& earlier : {std::string(74, '\0'), kLastReport + std::string(80, 'x')}) {
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), kEdition);
    writeBytes(directory.file("netdelt.dat"), kStored);
    writeBytes(directory.file("netdelt.txt"), earlier);
    RunResult run = runNetdelt(directory.path, {"2:100"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(withoutTitleDateIfAny(readBytes(directory.file("netdelt.txt"))), newReport());
  }
}

// The mode bits of a file, links followed.
mode_t modeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
  return info.st_mode & 07777;
}

// Killed as it first writes each copy, the run leaves the copy as it was made: with the final
// permission bits from the start, never wider. A completed run gives each file its own again.
TEST(ReportSafety, TheCopiesAreNeverWiderThanTheFilesTheyReplace) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  ScratchDir probe;
  writeBytes(probe.file("NODELIST.001"), kEdition);
  writeBytes(probe.file("netdelt.dat"), kStored);
  RunResult listed;
  int reportWrite = 0, dataWrite = 0;
  // The report's copy is written through its buffer (write), the data file's copy record by
  // record at its offset (pwrite, which strace names pwrite64).
  for (const TracedCall& call : traceCalls(probe.path, {"2:100"}, kFileCalls, listed)) {
    if (call.name == "write" && call.fileName() == "netdelt.$$o" && reportWrite == 0) reportWrite = call.occurrence;
    if (call.name == "pwrite64" && call.fileName() == "netdelt.$$$" && dataWrite == 0) dataWrite = call.occurrence;
  }
  ASSERT_NE(reportWrite, 0);
  ASSERT_NE(dataWrite, 0);
  struct Case {
    const char* what;
    std::vector<std::string> prefix;
    const char* copy;
  };
  const std::vector<Case> cases = {
      {"the report's copy", injectAt("write", reportWrite, "signal=KILL"), "netdelt.$$o"},
      {"the data file's copy", injectAt("pwrite64", dataWrite, "signal=KILL"), "netdelt.$$$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), kEdition);
    writeBytes(directory.file("netdelt.dat"), kStored);
    writeBytes(directory.file("netdelt.txt"), kLastReport);
    ASSERT_EQ(chmod(directory.file("netdelt.dat").c_str(), 0600), 0);
    ASSERT_EQ(chmod(directory.file("netdelt.txt").c_str(), 0600), 0);
    RunResult killed = runNetdeltUnder(c.prefix, directory.path, {"2:100"});
    EXPECT_EQ(killed.status, -1);
    EXPECT_EQ(modeOf(directory.file(c.copy)), 0600u);
    RunResult rerun = runNetdelt(directory.path, {"2:100"});
    EXPECT_EQ(rerun.status, 0) << rerun.err;
    EXPECT_EQ(modeOf(directory.file("netdelt.dat")), 0600u);
    EXPECT_EQ(modeOf(directory.file("netdelt.txt")), 0600u);
  }
  // A report's own bits are kept, whatever the data file's are.
  ScratchDir directory;
  writeBytes(directory.file("NODELIST.001"), kEdition);
  writeBytes(directory.file("netdelt.dat"), kStored);
  writeBytes(directory.file("netdelt.txt"), kLastReport);
  ASSERT_EQ(chmod(directory.file("netdelt.txt").c_str(), 0640), 0);
  ASSERT_EQ(chmod(directory.file("netdelt.dat").c_str(), 0604), 0);
  EXPECT_EQ(runNetdelt(directory.path, {"2:100"}).status, 0);
  EXPECT_EQ(modeOf(directory.file("netdelt.txt")), 0640u);
  EXPECT_EQ(modeOf(directory.file("netdelt.dat")), 0604u);
}

// The new report and data file keep the mode bits of the files they replace, whatever the
// umask would take from a new file, and (run by root, who may give them away) their owner and
// group.
TEST(ReportSafety, TheNewFilesKeepTheModeOwnerAndGroupOfTheOld) {
  ScratchDir directory;
  writeBytes(directory.file("NODELIST.001"), kEdition);
  writeBytes(directory.file("netdelt.dat"), kStored);
  writeBytes(directory.file("netdelt.txt"), kLastReport);
  const bool root = geteuid() == 0;
  for (const char* name : {"netdelt.dat", "netdelt.txt"}) {
    ASSERT_EQ(chmod(directory.file(name).c_str(), 0666), 0);
    if (root) {
      ASSERT_EQ(chown(directory.file(name).c_str(), 4321, 4322), 0);
    }
  }
  RunResult run = runNetdeltUnder({"sh", "-c", "umask 022 && exec \"$@\"", "sh"}, directory.path, {"2:100"});
  ASSERT_EQ(run.status, 0) << run.err;
  ASSERT_EQ(withoutTitleDateIfAny(readBytes(directory.file("netdelt.txt"))), newReport());
  for (const char* name : {"netdelt.dat", "netdelt.txt"}) {
    SCOPED_TRACE(name);
    struct stat info;
    ASSERT_EQ(stat(directory.file(name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u);
    if (root) {
      EXPECT_EQ(info.st_uid, 4321u);
      EXPECT_EQ(info.st_gid, 4322u);
    }
  }
}

// The durable order of putting the files in place, as calls: "fsync NAME" of a file, "fsync ."
// of the directory, "rename NAME" of a copy.
using CallOrder = std::vector<std::string>;

// What a power loss at any moment of `order` can leave, by the POSIX rules: a file's contents
// are on the disk once it is synced; a rename is on the disk once the directory is synced after
// it, and until then it may be kept or lost, each rename independently of the others (a file
// system that keeps renames in order, ext4 with its journal, promises more). Gives the states
// that lose the week: an old report beside a new data file (the next run reports nothing), or a
// copy kept under its new name without its contents.
std::vector<std::string> statesThatLoseAWeek(const CallOrder& order) {
  std::vector<std::string> losing;
  for (std::size_t crash = 0; crash <= order.size(); ++crash) {
    std::vector<std::string> synced, durable, pending;
    for (std::size_t at = 0; at < crash; ++at) {
      const std::string& call = order[at];
      std::string name = call.substr(call.find(' ') + 1);
      if (call.starts_with("fsync ") && name != ".") synced.push_back(name);
      if (call.starts_with("rename ")) pending.push_back(name);
      if (call == "fsync .") {
        durable.insert(durable.end(), pending.begin(), pending.end());
        pending.clear();
      }
    }
    // Every choice of pending renames kept.
    for (std::size_t kept = 0; kept < (std::size_t{1} << pending.size()); ++kept) {
      std::vector<std::string> renamed = durable;
      for (std::size_t k = 0; k < pending.size(); ++k) {
        if (kept & (std::size_t{1} << k)) renamed.push_back(pending[k]);
      }
      auto has = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
      };
      std::string state =
          "after " + std::to_string(crash) + " calls, " + std::to_string(renamed.size()) + " renames kept";
      if (!has(renamed, "netdelt.$$o") && has(renamed, "netdelt.$$$"))
        losing.push_back(state + ": old report, new data file");
      for (const std::string& name : renamed) {
        if (!has(synced, name)) losing.push_back(state + ": " + name + " renamed without its contents");
      }
    }
  }
  return losing;
}

// The check itself: the order of earlier versions (both renames, then one directory sync) can
// lose the report's rename and keep the data file's; so can a copy renamed before its sync.
TEST(ReportSafety, TheCrashStateCheckFindsTheOrdersThatLoseAWeek) {
  EXPECT_NE(statesThatLoseAWeek(
                {"fsync netdelt.$$o", "fsync netdelt.$$$", "rename netdelt.$$o", "rename netdelt.$$$", "fsync ."}),
            std::vector<std::string>{});
  EXPECT_NE(statesThatLoseAWeek({"fsync netdelt.$$o", "rename netdelt.$$o", "fsync .", "rename netdelt.$$$",
                                 "fsync netdelt.$$$", "fsync ."}),
            std::vector<std::string>{});
  EXPECT_EQ(statesThatLoseAWeek({"fsync netdelt.$$o", "fsync netdelt.$$$", "rename netdelt.$$o", "fsync .",
                                 "rename netdelt.$$$", "fsync ."}),
            std::vector<std::string>{});
}

// Both copies reach the disk before either takes a name, the report's rename comes first and
// is on the disk (the directory synced) before the data file's is made, and the directory is
// synced again after that: a power loss after the run finds both files new, and one during it
// either both old or the new report beside the old data file (whose next run reports the same
// changes again), never an old report beside a new data file.
TEST(ReportSafety, TheCopiesAreSyncedThenEachRenameIsSyncedBeforeTheNext) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  for (bool firstBuild : {false, true}) {
    SCOPED_TRACE(firstBuild ? "first build" : "comparison");
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), kEdition);
    if (!firstBuild) writeBytes(directory.file("netdelt.dat"), kStored);
    RunResult run;
    CallOrder order;
    for (const TracedCall& call : traceCalls(directory.path, {"2:100"}, "fsync,link,linkat," + kRenameCalls, run)) {
      // The directory's own sync is listed under the directory's name.
      std::string file = call.path == directory.path || call.path == directory.path + "/" ? "." : call.fileName();
      std::string kind = isRenameCall(call.name) ? "rename" : call.name == "linkat" ? "link" : call.name;
      order.push_back(kind + " " + file);
    }
    EXPECT_EQ(run.status, 0) << run.err;
    // A comparison that changes records keeps the data file before it as its backup, between the
    // report's directory sync and the data file's rename; a first build has none to keep.
    CallOrder expected{"fsync netdelt.$$o", "fsync netdelt.$$$", "rename netdelt.$$o", "fsync .",
                       "rename netdelt.$$$", "fsync ."};
    if (!firstBuild) expected.insert(expected.begin() + 4, "link netdelt.dat");
    EXPECT_EQ(order, expected);
    EXPECT_EQ(statesThatLoseAWeek(order), std::vector<std::string>{});
  }
}

// A directory sync that fails: the one after the report's rename stops the run (the new report
// beside the old data file, whose next run reports the same changes again); the last one, with
// both files in place, is a warning, and the run ends with 0 so that a script mails the report.
TEST(ReportSafety, OnlyTheLastDirectorySyncMayFailWithoutAStop) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  ScratchDir probe;
  writeBytes(probe.file("NODELIST.001"), kEdition);
  writeBytes(probe.file("netdelt.dat"), kStored);
  RunResult listed;
  std::vector<int> directorySyncs;
  for (const TracedCall& call : traceCalls(probe.path, {"2:100"}, "fsync", listed)) {
    if (call.path == probe.path || call.path == probe.path + "/") directorySyncs.push_back(call.occurrence);
  }
  ASSERT_EQ(directorySyncs.size(), 2u);
  struct Case {
    const char* what;
    int sync;
    int status;
    std::string err;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"after the report's rename", directorySyncs[0], 57, "Error 57 replaceReport\r\n", kStored},
      {"after the data file's rename", directorySyncs[1], 0,
       "netdelt: the new report and data file are in place, but the directory that holds netdelt.dat could not "
       "be synced (Input/output error): a power loss now could undo the run\r\n",
       kAfter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), kEdition);
    writeBytes(directory.file("netdelt.dat"), kStored);
    writeBytes(directory.file("netdelt.txt"), kLastReport);
    RunResult run = runNetdeltUnder(injectAt("fsync", c.sync, "error=EIO"), directory.path, {"2:100"});
    EXPECT_EQ(run.status, c.status);
    if (c.status == 0) {
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(run.out, completedConsole());
    } else {
      expectFatalReport(run.err, c.err);
    }
    // The backup is made after the report's directory sync: a stop there comes before it.
    Snapshot expected{{"NODELIST.001", kEdition}, {"netdelt.dat", c.data}, {"netdelt.txt", newReport()}};
    if (c.status == 0) expected["netdelt.dat.bak"] = kStored;
    expectSnapshot(snapshotOf(directory.path), expected);
  }
}

}  // namespace

namespace {

ino_t inodeOf(const std::string& path) {
  struct stat info;
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info.st_ino;
}

// A run that changes no record leaves the data file as it is and puts only its report in
// place; where the data file is anything but plain whole records, or a temporary file stands
// beside it, the new data file is written as always.
TEST(ReportSafety, ARunThatChangesNothingWritesOnlyTheReport) {
  const std::string unchanged = nodelist({kNode1, kNode2});
  const std::string noChanges = noChangesReport("2", "100");
  if (getenv("NETDELT_RUNNER") == nullptr) {
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), unchanged);
    writeBytes(directory.file("netdelt.dat"), kStored);
    RunResult run;
    std::vector<std::string> order;
    for (const TracedCall& call :
         traceCalls(directory.path, {"2:100"}, "fsync,rename,renameat,renameat2,pwrite64", run)) {
      std::string file = call.path == directory.path || call.path == directory.path + "/" ? "." : call.fileName();
      order.push_back(call.name.substr(0, 6) + " " + file);
    }
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(order, (std::vector<std::string>{"fsync netdelt.$$o", "rename netdelt.$$o", "fsync ."}));
  }
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> prepare;
    bool rewritten;
    bool reportsNoChanges = true;  // a Removed record left behind is reported as deleted
  };
  const std::vector<Case> cases = {
      {"a plain file of whole records", nullptr, false},
      {"a trailing piece", [](const ScratchDir& d) { writeBytes(d.file("netdelt.dat"), kStored + "piece"); }, true},
      {"a stale netdelt.$$$", [](const ScratchDir& d) { writeBytes(d.file("netdelt.$$$"), "stale"); }, true},
      {"a record a stopped run left Removed",
       [](const ScratchDir& d) {
         writeBytes(d.file("netdelt.dat"), kStored + recordBytes(NodeStatus::Removed, 9, "Gone", "Away"));
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), unchanged);
    writeBytes(directory.file("netdelt.dat"), kStored);
    if (c.prepare) c.prepare(directory);
    ino_t before = inodeOf(directory.file("netdelt.dat"));
    RunResult run = runNetdelt(directory.path, {"2:100"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readBytes(directory.file("netdelt.dat")), kStored);
    EXPECT_EQ(inodeOf(directory.file("netdelt.dat")) != before, c.rewritten);
    if (c.reportsNoChanges) {
      EXPECT_EQ(withoutTitleDateIfAny(readBytes(directory.file("netdelt.txt"))), noChanges);
    }
    // A run that reports no node leaves no backup; one that drops a record keeps the file before it.
    std::vector<std::string> names = {"NODELIST.001", "netdelt.dat", "netdelt.txt"};
    if (!c.reportsNoChanges) names.insert(names.begin() + 2, "netdelt.dat.bak");
    EXPECT_EQ(listNames(directory.path), names);
  }
  // A data file that is a link is replaced by a plain file, as by every other run.
  ScratchDir directory;
  writeBytes(directory.file("NODELIST.001"), unchanged);
  writeBytes(directory.file("stored.dat"), kStored);
  plantLink(directory, "stored.dat", "netdelt.dat");
  EXPECT_EQ(runNetdelt(directory.path, {"2:100"}).status, 0);
  EXPECT_EQ(snapshotOf(directory.path)["netdelt.dat"], kStored);
  EXPECT_EQ(readBytes(directory.file("stored.dat")), kStored);
}

}  // namespace
