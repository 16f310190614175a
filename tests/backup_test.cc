// The data file before a run that changes records stays beside it as <data file>.bak, so that
// a slip (a mistyped net) can be undone by copying it back. Which runs make it, which leave it
// alone, what becomes of links and of a directory under its name; and the report names that
// would be the data file or its backup.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

const std::string kHost = "Host,123,Net_123,Millbrook,Ann_Harrow,1-555-0100,9600,CM";
const std::string kNode1 = ",1,First_BBS,Eastfield,Bo_Tanner,1-555-0101,9600,CM";
const std::string kNode2 = ",2,Second_BBS,Westbury,Cy_Ward,1-555-0102,9600,CM";
const std::string kNode2Renamed = ",2,Second_BBS,Westbury,Di_Quill,1-555-0102,9600,CM";

const std::string kHostRecord = recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook");
const std::string kNode1Record = recordBytes(NodeStatus::Listed, 1, "Bo Tanner", "Eastfield");
const std::string kNode2Record = recordBytes(NodeStatus::Listed, 2, "Cy Ward", "Westbury");
// The database of the host and nodes 1 and 2, as a first build of kHost, kNode1, kNode2 makes it.
const std::string kStored = kHostRecord + kNode1Record + kNode2Record;
// A backup an earlier run left.
const std::string kOldBackup = recordBytes(NodeStatus::Down, 9, "Old Nine", "Old Town");
const std::string kVictim = "Someone else's file: it keeps these bytes.\r\n";

// The net's source in the run kind: a nodelist with the zone, or MAKENL.CTL.
void placeSource(const ScratchDir& dir, bool makenl, const std::vector<std::string>& section) {
  std::remove(dir.file("NODELIST.001").c_str());
  std::remove(dir.file("MAKENL.CTL").c_str());
  if (makenl) {
    writeBytes(dir.file("MAKENL.CTL"), crlf(section));
    return;
  }
  std::vector<std::string> lines = {"Zone,9,Zone_Nine,Somewhere,Zed_Zoner,0,9600,CM"};
  lines.insert(lines.end(), section.begin(), section.end());
  lines.push_back(";");
  writeBytes(dir.file("NODELIST.001"), crlf(lines));
}

std::vector<std::string> withMode(bool makenl, std::vector<std::string> arguments) {
  if (makenl) arguments.insert(arguments.begin(), "MAKENL");
  return arguments;
}

struct stat statOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(BackupEndToEnd, WhichRunsKeepTheDataFileBeforeThem) {
  struct Case {
    const char* what;
    std::vector<std::string> section;
    std::function<void(const ScratchDir&)> prepare;  // the files beside the source
    std::optional<std::string> backup;               // netdelt.dat.bak after the run; none: no such file
    std::string err;
  };
  const std::vector<std::string> changed = {kHost, kNode1, kNode2Renamed};
  const std::vector<Case> cases = {
      {"a first build makes none", {kHost, kNode1, kNode2}, nullptr, std::nullopt, ""},
      {"a first build leaves one it finds",
       {kHost, kNode1, kNode2},
       [](const ScratchDir& d) { writeBytes(d.file("netdelt.dat.bak"), kOldBackup); },
       kOldBackup,
       ""},
      {"an empty data file is a first build",
       {kHost, kNode1, kNode2},
       [](const ScratchDir& d) { writeBytes(d.file("netdelt.dat"), ""); },
       std::nullopt,
       ""},
      {"a changing run keeps the data file before it", changed,
       [](const ScratchDir& d) { writeBytes(d.file("netdelt.dat"), kStored); }, kStored, ""},
      {"a changing run replaces an older backup", changed,
       [](const ScratchDir& d) {
         writeBytes(d.file("netdelt.dat"), kStored);
         writeBytes(d.file("netdelt.dat.bak"), kOldBackup);
       },
       kStored, ""},
      {"a run that changes nothing leaves the backup alone",
       {kHost, kNode1, kNode2},
       [](const ScratchDir& d) {
         writeBytes(d.file("netdelt.dat"), kStored);
         writeBytes(d.file("netdelt.dat.bak"), kOldBackup);
       },
       kOldBackup,
       ""},
      {"a run that changes nothing makes none",
       {kHost, kNode1, kNode2},
       [](const ScratchDir& d) { writeBytes(d.file("netdelt.dat"), kStored); },
       std::nullopt,
       ""},
      {"a run that only drops a trailing piece leaves it alone",
       {kHost, kNode1, kNode2},
       [](const ScratchDir& d) {
         writeBytes(d.file("netdelt.dat"), kStored + "piece");
         writeBytes(d.file("netdelt.dat.bak"), kOldBackup);
       },
       kOldBackup,
       ""},
      {"a backup that is a directory is left, with a warning", changed,
       [](const ScratchDir& d) {
         writeBytes(d.file("netdelt.dat"), kStored);
         std::filesystem::create_directory(d.file("netdelt.dat.bak"));
       },
       std::nullopt,
       "netdelt: netdelt.dat.bak is a directory: netdelt.dat as it was before this run is kept nowhere\r\n"},
  };
  for (bool makenl : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (makenl ? ", MAKENL mode" : ""));
      ScratchDir dir;
      placeSource(dir, makenl, c.section);
      if (c.prepare) c.prepare(dir);
      RunResult run = runNetdelt(dir.path, withMode(makenl, {"9:123"}));
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, c.err);
      std::string backup = dir.file("netdelt.dat.bak");
      if (c.err.empty()) {
        EXPECT_EQ(pathExists(backup), c.backup.has_value());
        if (c.backup) {
          EXPECT_EQ(readBytes(backup), *c.backup);
        }
      } else {
        EXPECT_TRUE(std::filesystem::is_directory(backup));
      }
    }
  }
}

// Each changing run keeps only the data file just before it; a run that changes nothing keeps
// the one before the last change.
TEST(BackupEndToEnd, TwoChangingRunsInARowKeepOnlyTheDataFileBeforeTheSecond) {
  for (bool makenl : {false, true}) {
    SCOPED_TRACE(makenl ? "MAKENL mode" : "nodelist mode");
    ScratchDir dir;
    placeSource(dir, makenl, {kHost, kNode1, kNode2});
    ASSERT_EQ(runNetdelt(dir.path, withMode(makenl, {"9:123"})).status, 0);
    EXPECT_FALSE(pathExists(dir.file("netdelt.dat.bak")));
    placeSource(dir, makenl, {kHost, kNode1, kNode2Renamed});
    ASSERT_EQ(runNetdelt(dir.path, withMode(makenl, {"9:123"})).status, 0);
    EXPECT_EQ(readBytes(dir.file("netdelt.dat.bak")), kStored);
    const std::string afterSecond = readBytes(dir.file("netdelt.dat"));
    placeSource(dir, makenl, {kHost, kNode2Renamed});
    ASSERT_EQ(runNetdelt(dir.path, withMode(makenl, {"9:123"})).status, 0);
    EXPECT_EQ(readBytes(dir.file("netdelt.dat.bak")), afterSecond);
    const std::string afterThird = readBytes(dir.file("netdelt.dat"));
    ASSERT_EQ(runNetdelt(dir.path, withMode(makenl, {"9:123"})).status, 0);
    EXPECT_EQ(readBytes(dir.file("netdelt.dat.bak")), afterSecond);
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), afterThird);
    std::vector<std::string> names = {makenl ? "MAKENL.CTL" : "NODELIST.001", "netdelt.dat", "netdelt.dat.bak",
                                      "netdelt.txt"};
    EXPECT_EQ(listNames(dir.path), names);
  }
}

// The backup takes the data file's name as the directory holds it, with its D option (Windows,
// which finds the name in any letter case by itself, takes it as typed).
TEST(BackupEndToEnd, TheBackupIsNamedForTheDataFileAsFound) {
  ScratchDir dir;
  placeSource(dir, false, {kHost, kNode1, kNode2Renamed});
  writeBytes(dir.file("NET123.DAT"), kStored);
  RunResult run = runNetdelt(dir.path, {"Dnet123.dat", "Onet123.txt", "9:123"});
  EXPECT_EQ(run.status, 0) << run.err;
  std::string backup = testsWindowsProgram() ? "net123.dat.bak" : "NET123.DAT.bak";
  EXPECT_EQ(readBytes(dir.file(backup)), kStored);
  std::vector<std::string> names = {"NET123.DAT", backup, "NODELIST.001", "net123.txt"};
  std::sort(names.begin(), names.end());
  EXPECT_EQ(listNames(dir.path), names);
}

// Links: a backup name that is a symbolic link is removed, never written through; a data file
// that is one gives a backup that is a second name of the file it leads to.
TEST(BackupEndToEnd, LinksAreRemovedOrFollowedAndTheirFilesKeepTheirBytes) {
  if (testsWindowsProgram()) GTEST_SKIP() << "symbolic links need rights on Windows";
  ScratchDir outside;
  const std::string victim = outside.file("victim");
  for (bool makenl : {false, true}) {
    SCOPED_TRACE(makenl ? "MAKENL mode" : "nodelist mode");
    {
      writeBytes(victim, kVictim);
      ScratchDir dir;
      placeSource(dir, makenl, {kHost, kNode1, kNode2Renamed});
      writeBytes(dir.file("netdelt.dat"), kStored);
      ASSERT_EQ(symlink(victim.c_str(), dir.file("netdelt.dat.bak").c_str()), 0);
      RunResult run = runNetdelt(dir.path, withMode(makenl, {"9:123"}));
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(readBytes(victim), kVictim);
      EXPECT_TRUE(S_ISREG(statOf(dir.file("netdelt.dat.bak")).st_mode));
      EXPECT_EQ(readBytes(dir.file("netdelt.dat.bak")), kStored);
    }
    {
      // The data file a link to a database kept elsewhere.
      writeBytes(victim, kStored);
      ScratchDir dir;
      placeSource(dir, makenl, {kHost, kNode1, kNode2Renamed});
      ASSERT_EQ(symlink(victim.c_str(), dir.file("netdelt.dat").c_str()), 0);
      RunResult run = runNetdelt(dir.path, withMode(makenl, {"9:123"}));
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(readBytes(victim), kStored);
      struct stat backup = statOf(dir.file("netdelt.dat.bak"));
      EXPECT_TRUE(S_ISREG(backup.st_mode));
      EXPECT_EQ(backup.st_ino, statOf(victim).st_ino);
      EXPECT_TRUE(S_ISREG(statOf(dir.file("netdelt.dat")).st_mode));
      EXPECT_EQ(readBytes(dir.file("netdelt.dat")),
                kHostRecord + kNode1Record + recordBytes(NodeStatus::Listed, 2, "Di Quill", "Westbury"));
    }
    {
      // The data file a link to its own backup's name: the backup already holds the bytes.
      ScratchDir dir;
      placeSource(dir, makenl, {kHost, kNode1, kNode2Renamed});
      writeBytes(dir.file("netdelt.dat.bak"), kStored);
      ASSERT_EQ(symlink("netdelt.dat.bak", dir.file("netdelt.dat").c_str()), 0);
      RunResult run = runNetdelt(dir.path, withMode(makenl, {"9:123"}));
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(readBytes(dir.file("netdelt.dat.bak")), kStored);
      EXPECT_TRUE(S_ISREG(statOf(dir.file("netdelt.dat")).st_mode));
    }
  }
}

// A report name that is the data file's, or its backup's, in any letter case would destroy
// what the run keeps: error 70 before the report is made, whether or not the file exists.
TEST(BackupEndToEnd, AReportNamedAsTheDataFileOrItsBackupStopsWith70) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> files;  // beside the nodelist before the run
    std::string words;                         // how the words begin (empty: the run completes)
  };
  const std::vector<Case> cases = {
      // Refused as the data file once the run has made one, as its name before.
      {"the data file's name in capitals, no data file yet", {"ONETDELT.DAT", "9:123"}, {}, "the report NETDELT.DAT "},
      {"the backup's name",
       {"Onetdelt.dat.bak", "9:123"},
       {{"netdelt.dat", kStored}},
       "the report netdelt.dat.bak would be the data file's backup netdelt.dat.bak: name another report with O"},
      {"the backup's name in capitals, with the backup there",
       {"ONETDELT.DAT.BAK", "9:123"},
       {{"netdelt.dat", kStored}, {"netdelt.dat.bak", kOldBackup}},
       std::string("the report NETDELT.DAT.BAK ") + (testsWindowsProgram() ? "" : "(netdelt.dat.bak here) ") +
           "would be the data file's backup netdelt.dat.bak: name another report with O"},
      {"the backup's name of a D option, no data file yet",
       {"Dnet1.dat", "Onet1.DAT.bak", "9:123"},
       {},
       "the report net1.DAT.bak would be the data file's backup net1.dat.bak: name another report with O"},
      {"a name that only begins as the backup's", {"Onetdelt.dat.bak.txt", "9:123"}, {{"netdelt.dat", kStored}}, ""},
      {"another data file's backup", {"Onetdelt.bak", "9:123"}, {{"netdelt.dat", kStored}}, ""},
  };
  for (bool makenl : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (makenl ? ", MAKENL mode" : ""));
      ScratchDir dir;
      placeSource(dir, makenl, {kHost, kNode1, kNode2Renamed});
      for (const auto& [name, bytes] : c.files) writeBytes(dir.file(name), bytes);
      RunResult run = runNetdelt(dir.path, withMode(makenl, c.arguments));
      if (c.words.empty()) {
        EXPECT_EQ(run.status, 0) << run.err;
        continue;
      }
      EXPECT_EQ(run.status, 70);
      std::string words = expectFatalReport(run.err, "Error 70 openReport\r\n");
      EXPECT_EQ(words.substr(0, c.words.size()), c.words);
      EXPECT_NE(words.find("name another report with O"), std::string::npos) << words;
      for (const auto& [name, bytes] : c.files) EXPECT_EQ(readBytes(dir.file(name)), bytes) << name;
      EXPECT_FALSE(pathExists(dir.file("netdelt.$$o")));
      EXPECT_FALSE(pathExists(dir.file("netdelt.dat.bak")) && !c.files.count("netdelt.dat.bak"));
    }
  }
}

}  // namespace
