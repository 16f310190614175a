// The facts a stop's words go by, as the thrower put them in: the words of stops that no other
// test words, and words that depend on a file still being there when the stop is worded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "robustness/small_net.h"
#include "robustness/syscall_trace.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// The `occurrence`th call of `name` on `file` in a run on `files` with `arguments`; 0 when
// there is none.
int callOn(const std::vector<std::pair<std::string, std::string>>& files, const std::vector<std::string>& arguments,
           const std::string& name, const std::string& file, int occurrence) {
  ScratchDir probe;
  for (const auto& [fileName, bytes] : files) writeBytes(probe.file(fileName), bytes);
  RunResult listed;
  for (const TracedCall& call : traceCalls(probe.path, arguments, name, listed)) {
    if (call.fileName() == file && --occurrence == 0) return call.occurrence;
  }
  return 0;
}

// What strace does to the run in `directory`: nothing, or one call on one of its files.
using Prefix = std::function<std::vector<std::string>(const ScratchDir&)>;

Prefix noFault() {
  return [](const ScratchDir&) { return std::vector<std::string>{}; };
}

Prefix fault(const std::string& file, const std::string& call, const std::string& action) {
  return [=](const ScratchDir& directory) { return injectAtFile(directory.file(file), call, 1, action); };
}

TEST(StopFacts, WordsOfStopsByTheirCause) {
  if (testsWindowsProgram()) GTEST_SKIP() << "strace works on the Linux build";
  const std::string longNet(32716, '7');
  const std::string cut = crlf({";A Invented nodelist", kZone, kHost}) + ",2,Bay_Point";
  struct Case {
    std::string what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> arguments;
    Prefix prefix;
    std::string errorLine;
    std::string words;
  };
  const std::vector<Case> cases = {
      {"a node number no number holds",
       {{"NODELIST.001", nodelist({",99999999999,Far,Away,Al_Far,1,9600,CM"})}, {"netdelt.dat", kStored}},
       {"2:100"},
       noFault(),
       "Error 6 parseEntryHead",
       "line 4 of NODELIST.001, inside net 2:100, has a node number beyond any range: "
       "\",99999999999,Far,Away,Al_Far,1,9600,CM\""},
      {"a net too long for the title",
       {{"NODELIST.001", crlf({kZone, "Host," + longNet + ",Hub,Town,Host,1,9600,CM", ";"})}, {"netdelt.dat", kStored}},
       {"2:" + longNet},
       noFault(),
       "Error 6 writeReportHeader",
       "zone and net \"2:" + longNet.substr(0, 58) + "...\" are too long for the report's title"},
      // Not mapped (as on a file system that cannot map), the records are read: the read ends at once.
      {"a data file that gives none of its bytes",
       {{"NODELIST.001", nodelist({kNode1})}, {"netdelt.dat", kStored}},
       {"2:100"},
       [](const ScratchDir& directory) {
         return injectAtFile(directory.file("netdelt.dat"), {{"mmap", "error=ENODEV"}, {"pread64", "retval=0"}});
       },
       "Error 62 openDataFile",
       "netdelt.dat gave fewer bytes than its length: another program changed it during the run; run again"},
      // A failing read is no missing line.
      {"an I/O error while the zone is sought",
       {{"NODELIST.001", nodelist({kNode1})}},
       {"2:100"},
       fault("NODELIST.001", "read", "error=EIO"),
       "Error 57 seekSection",
       "the device failed while reading or writing NODELIST.001 (I/O error): check the disk"},
      // With its end-of-file mark the list is whole, whatever its check number.
      {"a whole list of another zone whose check number is wrong",
       {{"NODELIST.001", crlf({";A Invented nodelist -- Day number 001 : 12345", kHost, kNode1}) + "\x1a"}},
       {"2:100"},
       noFault(),
       "Error 62 seekSection",
       "NODELIST.001 has no line \"Zone,2,\": check the zone of 2:100, or whether this is the whole nodelist"},
      // The reader reads the converted copy, which ends at the archive's first byte, a Ctrl-Z;
      // the words tell what the control file is.
      {"MAKENL.CTL that is an ARC archive",
       {{"MAKENL.CTL", std::string("\x1a\x08", 2) + std::string(64, '\0')}},
       {"MAKENL", "2:100"},
       noFault(),
       "Error 62 seekSection",
       "MAKENL.CTL is an ARC archive, not a nodelist: unpack it"},
      {"a comparison whose list is cut inside its last line",
       {{"NODELIST.001", cut}, {"netdelt.dat", kStored}},
       {"2:100"},
       noFault(),
       "Error 5 parseEntryNames",
       "line 4 of NODELIST.001, inside net 2:100, lacks its commas and is the last line, with no line end after it "
       "(\",2,Bay_Point\"): NODELIST.001 is cut short; fetch it again"},
      {"the report's copy named as the data file",
       {{"NODELIST.001", nodelist({kNode1})}},
       {"Dnetdelt.$$o", "2:100"},
       noFault(),
       "Error 70 openDataFile",
       "the data file netdelt.$$o would be a file this run reads or writes otherwise (the nodelist, MAKENL.CTL, the "
       "data file or netdelt.$$o): name another data file with D"},
      // Worded once the run has closed and removed the copy: a file to create.
      {"the report's copy refused its write",
       {{"NODELIST.001", nodelist({kNode1})}},
       {"2:100"},
       fault("netdelt.$$o", "write", "error=EACCES"),
       "Error 75 finishRun",
       "permission to create netdelt.$$o is refused: the current directory belongs to root; run netdelt as root, or "
       "let this user write there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.words.find("root") != std::string::npos && getuid() != 0) continue;
    ScratchDir directory;
    for (const auto& [name, bytes] : c.files) writeBytes(directory.file(name), bytes);
    RunResult run = runNetdeltUnder(c.prefix(directory), directory.path, c.arguments);
    EXPECT_EQ(expectFatalReport(run.err, c.errorLine + "\r\n"), c.words);
    EXPECT_EQ(run.status, std::stoi(c.errorLine.substr(6)));
  }
}

TEST(StopFacts, TheConvertedControlFileIsThereWhileItsStopIsWorded) {
  if (testsWindowsProgram()) GTEST_SKIP() << "strace works on the Linux build";
  if (getuid() != 0) GTEST_SKIP() << "the owner's name in the words is root's";
  // The copy is written, then opened again to be read: that open refused, the words name the
  // copy's owner, as of a file that is there, not its directory's.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"MAKENL.CTL", crlf({"MAKE NET 100", kHost, kNode1})}};
  int reopen = callOn(files, {"MAKENL", "2:100"}, "openat", "netdelt.$$$", 2);
  ASSERT_NE(reopen, 0);
  ScratchDir directory;
  for (const auto& [name, bytes] : files) writeBytes(directory.file(name), bytes);
  RunResult run = runNetdeltUnder(injectAt("openat", reopen, "error=EACCES"), directory.path, {"MAKENL", "2:100"});
  EXPECT_EQ(expectFatalReport(run.err, "Error 75 openNodelistReader\r\n"),
            "permission to open netdelt.$$$ is refused: it belongs to root; run netdelt as root, or give this user "
            "access to it");
  EXPECT_EQ(run.status, 75);
  EXPECT_FALSE(std::filesystem::exists(directory.file("netdelt.$$$")));
}

}  // namespace
