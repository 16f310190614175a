// The facts a stop's words go by, as the thrower put them in: the words of stops that no other
// test words, and words that depend on a file still being there when the stop is worded.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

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

TEST(StopFacts, WordsOfStopsByTheirCause) {
  if (testsWindowsProgram()) GTEST_SKIP() << "strace works on the Linux build";
  const std::string longNet(32716, '7');
  struct Case {
    std::string what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> arguments;
    bool dataReadsNothing;  // the data file's first pread gives no byte
    std::string errorLine;
    std::string words;
  };
  const std::vector<Case> cases = {
      {"a node number no number holds",
       {{"NODELIST.001", nodelist({",99999999999,Far,Away,Al_Far,1,9600,CM"})}, {"netdelt.dat", kStored}},
       {"2:100"},
       false,
       "Error 6 parseEntryHead",
       "line 4 of NODELIST.001, inside net 2:100, has a node number beyond any range: "
       "\",99999999999,Far,Away,Al_Far,1,9600,CM\""},
      {"a net too long for the title",
       {{"NODELIST.001", crlf({kZone, "Host," + longNet + ",Hub,Town,Host,1,9600,CM", ";"})}, {"netdelt.dat", kStored}},
       {"2:" + longNet},
       false,
       "Error 6 writeReportHeader",
       "zone and net \"2:" + longNet.substr(0, 58) + "...\" are too long for the report's title"},
      {"a data file that gives none of its bytes",
       {{"NODELIST.001", nodelist({kNode1})}, {"netdelt.dat", kStored}},
       {"2:100"},
       true,
       "Error 62 openDataFile",
       "netdelt.dat gave fewer bytes than its length: another program changed it during the run; run again"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir directory;
    for (const auto& [name, bytes] : c.files) writeBytes(directory.file(name), bytes);
    std::vector<std::string> prefix;
    if (c.dataReadsNothing) prefix = injectAtFile(directory.file("netdelt.dat"), "pread64", 1, "retval=0");
    RunResult run = runNetdeltUnder(prefix, directory.path, c.arguments);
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
