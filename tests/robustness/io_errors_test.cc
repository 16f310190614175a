// A device error is a stop, never the end of a file and never a success: a read failing in the
// middle of the net's section (of the nodelist, of MAKENL.CTL, of its converted copy) stops the
// run with error 57 and the data file keeps its bytes, where taking it for the end of the file
// would delete every node after it; a failing close of a written file stops the run too; and
// netdelt-dump ends with status 2 on a read error, as its manual page says. strace makes the
// one chosen call fail.
#include <gtest/gtest.h>

#include <algorithm>

#include "robustness/directory_snapshot.h"
#include "robustness/net_scenario.h"
#include "robustness/small_net.h"
#include "robustness/syscall_trace.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// Net 100 with so many nodes that its section runs over several 64 KB reads.
constexpr int kNodes = 3000;

std::vector<std::string> manyNodes() {
  std::vector<std::string> lines;
  for (int node = 1; node <= kNodes; ++node) {
    std::string n = std::to_string(node);
    lines.push_back("," + n + ",Post_" + n + ",Town_" + n + ",Sysop_" + n + ",2-100-555-" + n + ",9600,CM");
  }
  return lines;
}

std::string storedManyNodes() {
  std::string data = kHostRecord;
  for (int node = 1; node <= kNodes; ++node) {
    std::string n = std::to_string(node);
    data += recordBytes(NodeStatus::Listed, static_cast<std::int16_t>(node), "Sysop " + n, "Town " + n);
  }
  return data;
}

std::string ioError(const std::string& file) {
  return "the device failed while reading or writing " + file + " (I/O error): check the disk";
}

TEST(IoErrors, AReadErrorInTheMiddleOfTheSectionStopsWith57) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  const std::string list = nodelist(manyNodes());
  std::vector<std::string> controlLines = {"; MAKENL control of net 100", kHost};
  for (const std::string& line : manyNodes()) controlLines.push_back(line);
  const std::string control = crlf(controlLines);
  const std::string stored = storedManyNodes();
  ASSERT_GT(list.size(), 2u * 65536u);
  ASSERT_GT(control.size(), 2u * 65536u);
  struct Case {
    std::string title;
    Snapshot files;
    std::vector<std::string> arguments;
    std::string failing;  // the file whose second read fails, in the middle of the section
    std::vector<std::string> console;
    std::string report;   // "Error 57 place" and CR LF
  };
  const std::vector<std::string> makenlToReport = {"Processing MAKENL.CTL . . .", "Reading nodelist  . . .",
                                                   "Reading datafile NETDELT.DAT", "Writing file NETDELT.TXT"};
  const std::vector<Case> cases = {
      {"the nodelist, comparison",
       {{"NODELIST.001", list}, {"netdelt.dat", stored}},
       {"2:100"},
       "NODELIST.001",
       consoleUpToReport(),
       "Error 57 runComparison\r\n"},
      {"the nodelist, first build",
       {{"NODELIST.001", list}},
       {"2:100"},
       "NODELIST.001",
       consoleUpToReport(true),
       "Error 57 buildDatabase\r\n"},
      {"MAKENL.CTL, while it is copied",
       {{"MAKENL.CTL", control}, {"netdelt.dat", stored}},
       {"MAKENL", "2:100"},
       "MAKENL.CTL",
       {"Processing MAKENL.CTL . . ."},
       "Error 57 convertMakenlControl\r\n"},
      {"the copy of MAKENL.CTL, comparison",
       {{"MAKENL.CTL", control}, {"netdelt.dat", stored}},
       {"MAKENL", "2:100"},
       "netdelt.$$$",
       makenlToReport,
       "Error 57 runComparison\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    ScratchDir directory;
    for (const auto& [name, bytes] : c.files) writeBytes(directory.file(name), bytes);
    RunResult run =
        runNetdeltUnder(injectAtFile(directory.file(c.failing), "read", 2, "error=EIO"), directory.path, c.arguments);
    EXPECT_EQ(run.out, console(c.console));
    EXPECT_EQ(expectFatalReport(run.err, c.report), ioError(c.failing));
    EXPECT_EQ(run.status, 57);
    // A first build leaves no data file; a comparison's keeps its bytes.
    if (c.files.count("netdelt.dat") == 0) {
      EXPECT_FALSE(pathExists(directory.file("netdelt.dat")));
    } else {
      EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == c.files.at("netdelt.dat"))
          << describeRecords(readBytes(directory.file("netdelt.dat")));
    }
    for (const auto& [name, bytes] : c.files) {
      if (name != "netdelt.dat") {
        EXPECT_TRUE(readBytes(directory.file(name)) == bytes) << name;
      }
    }
  }
}

TEST(IoErrors, AFailingCloseOfAWrittenFileStopsTheRun) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  const std::string list = nodelist({kDown1});
  // Every file the run writes in a comparison run, as the run names it; the report may be
  // written under a name of its own before it takes the report's.
  ScratchDir probe;
  writeBytes(probe.file("NODELIST.001"), list);
  writeBytes(probe.file("netdelt.dat"), kStored);
  RunResult listed;
  std::vector<std::string> written;
  for (const TracedCall& call : traceCalls(probe.path, {"2:100"}, "write,pwrite64", listed)) {
    std::string name = call.fileName();
    if (call.descriptor > 2 && std::find(written.begin(), written.end(), name) == written.end()) {
      written.push_back(name);
    }
  }
  EXPECT_EQ(listed.status, 0) << listed.err;
  ASSERT_GE(written.size(), 2u) << "the report and the new data file";
  for (const std::string& name : written) {
    SCOPED_TRACE("the close of " + name);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), list);
    writeBytes(directory.file("netdelt.dat"), kStored);
    RunResult run = runNetdeltUnder(injectAtFile(directory.file(name), "close", 1, "error=EIO"), directory.path,
                                    {"2:100"});
    EXPECT_EQ(run.status, 57) << run.err;
    EXPECT_EQ(run.err.rfind("Error 57 ", 0), 0u) << run.err;
    EXPECT_EQ(expectFatalReport(run.err, run.err.substr(0, run.err.find("\r\n") + 2)), ioError(name));
    EXPECT_EQ(run.out.find("Elapsed:"), std::string::npos);
    EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == kStored)
        << describeRecords(readBytes(directory.file("netdelt.dat")));
  }
}

#ifndef NETDELT_DUMP_BINARY
#error "NETDELT_DUMP_BINARY must name the built netdelt-dump"
#endif

TEST(IoErrors, NetdeltDumpEndsWithStatus2OnAReadError) {
  // 4000 records, 300,000 bytes: many reads. A read failing at the first one lists nothing; one
  // failing further on leaves at most the lines handed out before it.
  std::string data;
  for (int node = 0; node < 4000; ++node) {
    data += recordBytes(node % 3 == 0 ? NodeStatus::Down : NodeStatus::Listed, static_cast<std::int16_t>(node),
                        "Sysop", "Town");
  }
  ScratchDir whole;
  writeBytes(whole.file("netdelt.dat"), data);
  RunResult listing = runCommand({NETDELT_DUMP_BINARY}, whole.path);
  ASSERT_EQ(listing.status, 0) << listing.err;
  for (int failing : {1, 2, 40}) {
    SCOPED_TRACE("read " + std::to_string(failing) + " of the data file fails");
    ScratchDir directory;
    writeBytes(directory.file("netdelt.dat"), data);
    std::vector<std::string> command = injectAtFile(directory.file("netdelt.dat"), "read", failing, "error=EIO");
    command.push_back(NETDELT_DUMP_BINARY);
    RunResult run = runCommand(command, directory.path);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "netdelt-dump: cannot read 'netdelt.dat': Input/output error; check the file and the disk it is on\n");
    EXPECT_EQ(listing.out.substr(0, run.out.size()), run.out);
    EXPECT_LT(run.out.size(), listing.out.size());
    if (failing == 1) {
      EXPECT_EQ(run.out, "");
    }
  }
}

}  // namespace
