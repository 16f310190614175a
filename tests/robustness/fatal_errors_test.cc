// Every fatal error that can arise on Linux, each from its real condition, with exactly what
// the stop leaves: the console, the one line on standard error, the exit status, and every
// entry of the directory afterwards (data file, report, netdelt.$$$, links, directories).
//
// Not among them: 74 (a rename to another drive) cannot arise, since the data file's name
// cannot hold a directory ("/" separates tokens on the command line) and a data file that is
// a link is replaced as a link, within the current directory. 57 (a device error) needs a
// failing device. 53 arises only when a file vanishes between the directory search and its
// open; it is shown below the whole program and with the open made to fail. The temporary
// file's own stops (a link planted as netdelt.$$$) are in temporary_file_test.cc.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/fatal_error.h"
#include "nodelist/file_search.h"
#include "nodelist/nodelist_reader.h"
#include "robustness/directory_snapshot.h"
#include "robustness/measured_run.h"
#include "robustness/net_scenario.h"
#include "robustness/sanitizer.h"
#include "robustness/small_net.h"
#include "robustness/stop_case.h"
#include "robustness/syscall_trace.h"
#include "support/expect_stop.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"


namespace {

// Last week's report, which every stop leaves as it was.
const std::string kLastReport = crlf({"last week's report"});

// A comparison run of net 100 over the stored Host and nodes 1 and 2 that stops: the data file
// and the report keep their bytes, and no temporary file is left.
Stop comparisonStop(const std::string& title, const std::string& list, const std::string& err, int status) {
  return {.title = title,
          .before = {{"NODELIST.001", list}, {"netdelt.dat", kStored}, {"netdelt.txt", kLastReport}},
          .arguments = {"2:100"},
          .console = console(consoleUpToReport()),
          .err = err,
          .status = status,
          .after = {{"NODELIST.001", list}, {"netdelt.dat", kStored}, {"netdelt.txt", kLastReport}}};
}

// A first build of net 100 that stops: no data file is left, the report it found keeps its
// bytes.
Stop firstBuildStop(const std::string& title, const std::string& list, const std::string& err, int status) {
  return {.title = title,
          .before = {{"NODELIST.001", list}, {"netdelt.txt", kLastReport}},
          .arguments = {"2:100"},
          .console = console(consoleUpToReport(true)),
          .err = err,
          .status = status,
          .after = {{"NODELIST.001", list}, {"netdelt.txt", kLastReport}}};
}

TEST(FatalErrors, Error5ForASectionLineWithTooFewCommas) {
  std::string headCut = nodelist({kDown1, "Pvt 2 Glen BBS"});
  std::string namesCut = nodelist({"Down,1,Bay_Point"});
  std::string newNodeCut = nodelist({kNode1, ",7,Far_Post,Omega"});
  std::string buildHeadCut = nodelist({kNode1, "Comment without commas"});
  std::string hostNamesCut = crlf({kZone, "Host,100,Net_100_Hub", ";"});
  const std::vector<Stop> stops = {
      // The line before has marked node 1 down: reported, but the data file keeps its bytes.
      comparisonStop("comparison, the head of a line", headCut, "Error 5 parseEntryHead\r\n", 5),
      // The status step comes before the names: node 1 is reported down; the file is as it was.
      comparisonStop("comparison, the names of a stored node's line", namesCut, "Error 5 parseEntryNames\r\n", 5),
      comparisonStop("comparison, the names of a new node's line", newNodeCut, "Error 5 parseEntryNames\r\n", 5),
      firstBuildStop("first build, the head of a line", buildHeadCut, "Error 5 parseEntryHead\r\n", 5),
      firstBuildStop("first build, the names of the Host line", hostNamesCut, "Error 5 parseEntryNames\r\n", 5),
  };
  for (const Stop& stop : stops) expectStop(stop);
}

TEST(FatalErrors, Error6ForANumberOutOfRange) {
  std::string minusThree = nodelist({",-3,Low_Post,Minus_Town,Neg_Sysop,1-555,9600,CM"});
  std::string tooHigh = nodelist({kDown1, ",65536,High_Post,Top_Town,Max_Sysop,1-555,9600,CM"});
  std::string huge = nodelist({",1E999,Far_Post,Huge_Town,Big_Sysop,1-555,9600,CM"});
  std::string buildHuge = nodelist({kNode1, ",1E999,Far_Post,Huge_Town,Big_Sysop,1-555,9600,CM"});
  std::string longNet(32716, '7');
  std::string longNetList =
      crlf({kZone, "Host," + longNet + ",Long_Hub,Alpha_Town,Ann_Host,1-555,9600,CM", ";"});
  std::vector<std::string> buildEnd = consoleUpToReport(true);
  buildEnd.push_back("Elapsed: 0 seconds");
  const std::vector<Stop> stops = {
      comparisonStop("comparison, node -3", minusThree, "Error 6 findNode\r\n", 6),
      comparisonStop("comparison, node 65536 after a line that marked node 1 down", tooHigh, "Error 6 findNode\r\n", 6),
      comparisonStop("comparison, node 1E999 (beyond 32 bits)", huge, "Error 6 parseEntryHead\r\n", 6),
      // A first build refuses what every later run would refuse, before the town and sysop.
      firstBuildStop("first build, node -3", minusThree, "Error 6 buildDatabase\r\n", 6),
      firstBuildStop("first build, node 65536 after a node down", tooHigh, "Error 6 buildDatabase\r\n", 6),
      firstBuildStop("first build, node 1E999", buildHuge, "Error 6 parseEntryHead\r\n", 6),
      // 1 + 32716 + 51 characters of title: one more than its 16-bit length holds.
      {.title = "comparison, a title too long",
       .before = {{"NODELIST.001", longNetList}, {"netdelt.dat", kStored}, {"netdelt.txt", kLastReport}},
       .arguments = {"2:" + longNet},
       .console = console(consoleUpToReport()),
       .err = "Error 6 writeReportHeader\r\n",
       .status = 6,
       .after = {{"NODELIST.001", longNetList}, {"netdelt.dat", kStored}, {"netdelt.txt", kLastReport}}},
  };
  for (const Stop& stop : stops) expectStop(stop);
}

TEST(FatalErrors, Error9ForADataFileTheIndexCannotHold) {
  std::string list = nodelist({kNode1, kNode2});
  std::string tooMany;
  for (int node = 0; node < 32768; ++node)
    tooMany += recordBytes(NodeStatus::Listed, static_cast<std::int16_t>(node), "Sy", "To");
  // (One byte that is not zero: a file of zeros throughout is refused as no data file at all.)
  for (const std::string& data : {std::string(1, '\2'), kStored.substr(0, 74), tooMany}) {
    expectStop({.title = std::to_string(data.size()) + " bytes of data file",
                .before = {{"NODELIST.001", list}, {"netdelt.dat", data}, {"netdelt.txt", kLastReport}},
                .arguments = {"2:100"},
                .console = console(consoleUpToReport()),
                .err = "Error 9 createNodeIndex\r\n",
                .status = 9,
                .after = {{"NODELIST.001", list}, {"netdelt.dat", data}, {"netdelt.txt", kLastReport}}});
  }
}

TEST(FatalErrors, Error61ForAFullDevice) {
  // Node 1 is marked down and node 2 has gone: the new data file is complete in netdelt.$$$,
  // and the report cannot take its lines, so the data file keeps its bytes.
  std::string list = nodelist({kDown1});
  std::string buildList = nodelist({kNode1, kNode2});
  // A device as the report is refused before anything is written (error 75); a full disk under
  // the report's copy is met by the disk-full walk, and by a file size limit here.
  const std::vector<Stop> stops = {
      // A file size limit of 100 bytes: the report's lines go in one write, of which the copy
      // takes 100 bytes; the copy goes, the report stays as it was. The console's own file is
      // limited too.
      {.title = "first build, a file size limit on the report",
       .before = {{"NODELIST.001", buildList}, {"netdelt.txt", kLastReport}},
       .arguments = {"2:100"},
       .console = console(consoleUpToReport(true)).substr(0, 100),
       .err = "Error 61 finishRun\r\n",
       .status = 61,
       .after = {{"NODELIST.001", buildList}, {"netdelt.txt", kLastReport}},
       .prefix = {"prlimit", "--fsize=100"},
       .words = "the disk is full (or a file size limit was reached) while writing netdelt.$$o: make room and "
                "run again"},
      // 200 bytes: the report's copy is whole, and the new data file gets two records and a
      // piece of the third; both copies go, and no data file is left, so that the next run is a
      // first build again.
      {.title = "first build, a file size limit on the new data file",
       .before = {{"NODELIST.001", buildList}},
       .arguments = {"2:100"},
       .console = console(consoleUpToReport(true)).substr(0, 200),
       .err = "Error 61 buildDatabase\r\n",
       .status = 61,
       .after = {{"NODELIST.001", buildList}},
       .prefix = {"prlimit", "--fsize=200"},
       .words = "the disk is full (or a file size limit was reached) while writing netdelt.$$$: make room and "
                "run again"},
  };
  for (const Stop& stop : stops) expectStop(stop);
}

TEST(FatalErrors, Error62ForInputThatEndsTooSoon) {
  std::string noZone = crlf({"Zone,1,Zone_One,Far_Away,Zoe_Zonal,1-555,9600,CM", kHost, kNode1, ";"});
  std::string noNet = crlf({kZone, "Host,1000,Net_1000_Hub,Nearby,Nia_Nearby,1-555,9600,CM", kNode1, ";"});
  std::string unended = nodelist({kDown1}, false);
  std::string buildUnended = nodelist({kNode1}, false);
  std::string control = crlf({"; MAKENL control without a Host line", "MAKE NET 100", kNode1});
  Snapshot noChange = {{"netdelt.dat", kStored}};
  const std::vector<Stop> stops = {
      {.title = "no such zone",
       .before = {{"NODELIST.001", noZone}},
       .arguments = {"2:100"},
       .console = console({"Processing nodelist . . ."}),
       .err = "Error 62 seekSection\r\n",
       .status = 62,
       .after = {{"NODELIST.001", noZone}}},
      {.title = "no such net",
       .before = {{"NODELIST.001", noNet}, {"netdelt.dat", kStored}},
       .arguments = {"2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . ."}),
       .err = "Error 62 seekSection\r\n",
       .status = 62,
       .after = {{"NODELIST.001", noNet}, {"netdelt.dat", kStored}}},
      comparisonStop("comparison, no \";\" after the section", unended, "Error 62 runComparison\r\n", 62),
      firstBuildStop("first build, no \";\" after the section", buildUnended, "Error 62 buildDatabase\r\n", 62),
      // MAKENL mode seeks no zone, and its converted copy always ends with the ";" line, so a
      // missing Host line is its only way to this error. The copy goes with the run.
      {.title = "MAKENL mode, no Host line",
       .before = {{"MAKENL.CTL", control}},
       .arguments = {"MAKENL", "2:100"},
       .console = console({"Processing MAKENL.CTL . . .", "Reading nodelist  . . ."}),
       .err = "Error 62 seekSection\r\n",
       .status = 62,
       .after = {{"MAKENL.CTL", control}}},
  };
  for (const Stop& stop : stops) expectStop(stop);
}

TEST(FatalErrors, Error63AtTheFirstBuildsEntry32768) {
  std::vector<std::string> section;
  for (int node = 1; node <= 32767; ++node) {
    std::string n = std::to_string(node);
    section.push_back("," + n + ",Post_" + n + ",Town_" + n + ",Sysop_" + n + ",1-555,9600,CM");
  }
  std::string list = nodelist(section);
  // The report keeps last week's lines: the 32767 Added lines went into its copy only.
  expectStop({.title = "32767 records made",
              .before = {{"NODELIST.001", list}, {"netdelt.txt", kLastReport}},
              .arguments = {"2:100"},
              .console = console(consoleUpToReport(true)),
              .err = "Error 63 buildDatabase\r\n",
              .status = 63,
              .after = {{"NODELIST.001", list}, {"netdelt.txt", kLastReport}},
              .words = "net 2:100 would need more than 32767 records, the most a data file holds; netdelt.dat "
                       "is unchanged"});
}

TEST(FatalErrors, Error64ForAFileNameThatIsEmptyOrAPattern) {
  std::string list = nodelist({kNode1, kNode2});
  std::vector<std::string> toData = {"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . ."};
  const std::vector<Stop> stops = {
      {.title = "the D option alone",
       .before = {{"NODELIST.001", list}},
       .arguments = {"D", "2:100"},
       .console = console({toData[0], toData[1], "Reading datafile "}),
       .err = "Error 64 openDataFile\r\n",
       .status = 64,
       .after = {{"NODELIST.001", list}}},
      // The data file is looked at before the report's name, and none is created.
      {.title = "the O option alone, first build",
       .before = {{"NODELIST.001", list}},
       .arguments = {"O", "2:100"},
       .console = console({toData[0], toData[1], "Reading datafile NETDELT.DAT", "Writing file "}),
       .err = "Error 64 openReport\r\n",
       .status = 64,
       .after = {{"NODELIST.001", list}}},
      {.title = "the O option alone, comparison",
       .before = {{"NODELIST.001", list}, {"netdelt.dat", kStored}},
       .arguments = {"O", "2:100"},
       .console = console({toData[0], toData[1], "Reading datafile NETDELT.DAT", "Writing file "}),
       .err = "Error 64 openReport\r\n",
       .status = 64,
       .after = {{"NODELIST.001", list}, {"netdelt.dat", kStored}}},
      {.title = "a data name with *",
       .before = {{"NODELIST.001", list}, {"netdelt.dat", kStored}},
       .arguments = {"Dnet*.dat", "2:100"},
       .console = console({toData[0], toData[1], "Reading datafile NET*.DAT"}),
       .err = "Error 64 openDataFile\r\n",
       .status = 64,
       .after = {{"NODELIST.001", list}, {"netdelt.dat", kStored}}},
      {.title = "a report name with ?",
       .before = {{"NODELIST.001", list}, {"netdelt.dat", kStored}},
       .arguments = {"Onew?.txt", "2:100"},
       .console = console({toData[0], toData[1], "Reading datafile NETDELT.DAT", "Writing file NEW?.TXT"}),
       .err = "Error 64 openReport\r\n",
       .status = 64,
       .after = {{"NODELIST.001", list}, {"netdelt.dat", kStored}}},
  };
  for (const Stop& stop : stops) expectStop(stop);
}

TEST(FatalErrors, Error67WhenNoFileDescriptorIsFree) {
  // The program starts with descriptors 0 to 2 only, and the directory lock takes 3. In
  // nodelist mode the nodelist takes 4, the data file 5 and the report 6; in MAKENL mode
  // MAKENL.CTL takes 4 and its copy 5.
  std::string list = nodelist({kDown1});
  std::string control = crlf({kHost, kNode1});
  const std::vector<Stop> stops = {
      {.title = "the data file",
       .before = {{"NODELIST.001", list}, {"netdelt.dat", kStored}},
       .arguments = {"2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.DAT"}),
       .err = "Error 67 openDataFile\r\n",
       .status = 67,
       .after = {{"NODELIST.001", list}, {"netdelt.dat", kStored}},
       .prefix = {"prlimit", "--nofile=5"},
       .words = "no file handle is free to open netdelt.dat: close other programs, or raise the "
                "limit (ulimit -n)"},
      // An old report is there, so that finding the report's name needs no directory listing.
      {.title = "the report",
       .before = {{"NODELIST.001", list}, {"netdelt.dat", kStored}, {"netdelt.txt", "last week's report"}},
       .arguments = {"2:100"},
       .console = console(consoleUpToReport()),
       .err = "Error 67 openReport\r\n",
       .status = 67,
       .after = {{"NODELIST.001", list}, {"netdelt.dat", kStored}, {"netdelt.txt", "last week's report"}},
       .prefix = {"prlimit", "--nofile=6"}},
      {.title = "the copy of MAKENL.CTL",
       .before = {{"MAKENL.CTL", control}, {"netdelt.dat", kStored}},
       .arguments = {"MAKENL", "2:100"},
       .console = console({"Processing MAKENL.CTL . . ."}),
       .err = "Error 67 convertMakenlControl\r\n",
       .status = 67,
       .after = {{"MAKENL.CTL", control}, {"netdelt.dat", kStored}},
       .prefix = {"prlimit", "--nofile=5"}},
  };
  for (const Stop& stop : stops) expectStop(stop);
}

TEST(FatalErrors, Error9ForADataFileThatIsARunningProgram) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "the program runs under another one";
  // The program runs from a copy in the directory, and the data file is a link to that copy:
  // the data file is only ever read, and the program's bytes are no records (its first byte,
  // 127, is no status byte).
  std::string program = readBytes(netdeltBinary());
  std::string list = nodelist({kNode1});
  auto copyProgram = [&program](const ScratchDir& directory) {
    writeBytes(directory.file("netdelt-copy"), program);
    std::filesystem::permissions(directory.file("netdelt-copy"), std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
  };
  const std::vector<Stop> stops = {
      {.title = "the data file",
       .before = {{"NODELIST.001", list}},
       .arguments = {"2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.DAT"}),
       .err = "Error 9 openDataFile\r\n",
       .status = 9,
       .after = {{"NODELIST.001", list}, {"netdelt-copy", program}, {"netdelt.dat", linkTo("netdelt-copy")}},
       .prepare = [&](const ScratchDir& directory) {
         copyProgram(directory);
         plantLink(directory, "netdelt-copy", "netdelt.dat");
       },
       .program = "netdelt-copy"},
      // A report that is a link to the running program is no stop: the report is never opened
      // for writing, its copy takes the link's name (report_safety_test.cc).
  };
  for (const Stop& stop : stops) expectStop(stop);
}

TEST(FatalErrors, Error75ForAFileThatCannotBeOpened) {
  std::string list = nodelist({kDown1});
  std::string longName(300, 'n');
  auto directoryNamed = [](const std::string& name) {
    return [name](const ScratchDir& directory) {
      ASSERT_TRUE(std::filesystem::create_directory(directory.file(name)));
    };
  };
  const std::vector<Stop> stops = {
      {.title = "a directory as the data file",
       .before = {{"NODELIST.001", list}},
       .arguments = {"2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.DAT"}),
       .err = "Error 75 openDataFile\r\n",
       .status = 75,
       .after = {{"NODELIST.001", list}, {"netdelt.dat", directoryEntry()}},
       .prepare = directoryNamed("netdelt.dat")},
      {.title = "a directory as the report",
       .before = {{"NODELIST.001", list}, {"netdelt.dat", kStored}},
       .arguments = {"2:100"},
       .console = console(consoleUpToReport()),
       .err = "Error 75 openReport\r\n",
       .status = 75,
       .after = {{"NODELIST.001", list}, {"netdelt.dat", kStored}, {"netdelt.txt", directoryEntry()}},
       .prepare = directoryNamed("netdelt.txt")},
      {.title = "a data name longer than the file system takes",
       .before = {{"NODELIST.001", list}},
       .arguments = {"D" + longName, "2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile " + std::string(300, 'N')}),
       .err = "Error 75 openDataFile\r\n",
       .status = 75,
       .after = {{"NODELIST.001", list}}},
      // The data file and the report keep their bytes; the report's copy goes.
      {.title = "a directory as netdelt.$$$ at the compaction",
       .before = {{"NODELIST.001", list}, {"netdelt.dat", kStored}, {"netdelt.txt", kLastReport}},
       .arguments = {"2:100"},
       .console = console(consoleUpToReport()),
       .err = "Error 75 compactDataFile\r\n",
       .status = 75,
       .after = {{"NODELIST.001", list}, {"netdelt.dat", kStored}, {"netdelt.txt", kLastReport},
                 {"netdelt.$$$", directoryEntry()}},
       .prepare = directoryNamed("netdelt.$$$")},
      {.title = "a directory as netdelt.$$$ in MAKENL mode",
       .before = {{"MAKENL.CTL", crlf({kHost, kNode1})}, {"netdelt.dat", kStored}},
       .arguments = {"MAKENL", "2:100"},
       .console = console({"Processing MAKENL.CTL . . ."}),
       .err = "Error 75 convertMakenlControl\r\n",
       .status = 75,
       .after = {{"MAKENL.CTL", crlf({kHost, kNode1})}, {"netdelt.dat", kStored},
                 {"netdelt.$$$", directoryEntry()}},
       .prepare = directoryNamed("netdelt.$$$")},
  };
  for (const Stop& stop : stops) expectStop(stop);
}

TEST(FatalErrors, Error76ForANameIntoAMissingDirectory) {
  std::string list = nodelist({kNode1});
  const std::vector<Stop> stops = {
      {.title = "the data file a link into a missing directory",
       .before = {{"NODELIST.001", list}},
       .arguments = {"2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.DAT"}),
       .err = "Error 76 openDataFile\r\n",
       .status = 76,
       .after = {{"NODELIST.001", list}, {"netdelt.dat", linkTo("missing/netdelt.dat")}},
       .prepare = [](const ScratchDir& directory) {
         plantLink(directory, "missing/netdelt.dat", "netdelt.dat");
       }},
      // Nothing is created through a link that leads nowhere (a report of that name is simply
      // replaced: report_safety_test.cc).
      {.title = "a data file that is a loop of links",
       .before = {{"NODELIST.001", list}},
       .arguments = {"2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.DAT"}),
       .err = "Error 76 openDataFile\r\n",
       .status = 76,
       .after = {{"NODELIST.001", list}, {"netdelt.dat", linkTo("loop")}, {"loop", linkTo("netdelt.dat")}},
       .prepare = [](const ScratchDir& directory) {
         plantLink(directory, "loop", "netdelt.dat");
         plantLink(directory, "netdelt.dat", "loop");
       }},
      {.title = "a data file that is a link to a missing file",
       .before = {{"NODELIST.001", list}},
       .arguments = {"2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.DAT"}),
       .err = "Error 76 openDataFile\r\n",
       .status = 76,
       .after = {{"NODELIST.001", list}, {"netdelt.dat", linkTo("../elsewhere/new.dat")}},
       .prepare = [](const ScratchDir& directory) {
         plantLink(directory, "../elsewhere/new.dat", "netdelt.dat");
       },
       .words = "netdelt.dat is a symbolic link that leads to no file (its target is missing, or the links "
                "form a loop): point it at the data file, or remove it"},
      {.title = "the data file a link through a file",
       .before = {{"NODELIST.001", list}},
       .arguments = {"2:100"},
       .console = console({"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                           "Reading datafile NETDELT.DAT"}),
       .err = "Error 76 openDataFile\r\n",
       .status = 76,
       .after = {{"NODELIST.001", list}, {"netdelt.dat", linkTo("NODELIST.001/netdelt.dat")}},
       .prepare = [](const ScratchDir& directory) {
         plantLink(directory, "NODELIST.001/netdelt.dat", "netdelt.dat");
       }},
  };
  for (const Stop& stop : stops) expectStop(stop);
}

TEST(FatalErrors, Error7WhenMemoryRunsOut) {
#ifdef NETDELT_ADDRESS_SANITIZER
  GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
  // 48 MB of address space, and a line of 40 MB in the section: the line cannot be held.
  std::string list =
      nodelist({kNode1, ",2,Post" + std::string(40 << 20, 'S') + ",Gamma_Glen,Cid_Two,1-555,9600,CM"});
  // A first build leaves no data file; the report's copy goes.
  Snapshot after = {{"NODELIST.001", "<the nodelist>"}};
  ScratchDir directory;
  writeBytes(directory.file("NODELIST.001"), list);
  MeasuredRun run = runNetdeltMeasured({"prlimit", "--as=50331648"}, directory.path, {"2:100"});
  EXPECT_EQ(run.result.out, console(consoleUpToReport(true)));
  EXPECT_EQ(expectFatalReport(run.result.err, "Error 7 memory\r\n"),
            "memory ran out: a line of NODELIST.001 may be too long to hold");
  EXPECT_EQ(run.result.status, 7);
  EXPECT_TRUE(readBytes(directory.file("NODELIST.001")) == list);
  writeBytes(directory.file("NODELIST.001"), "<the nodelist>");
  expectSnapshot(snapshotOf(directory.path), after);
}

TEST(FatalErrors, Error53ForAFileThatVanishedAfterTheSearch) {
  // Below the whole program: the search finds the nodelist, the file goes, the open stops.
  ScratchDir directory;
  writeBytes(directory.file("NODELIST.001"), nodelist({kNode1}));
  ASSERT_EQ(findFirstFile(directory.path + "/nodelist.*"), "NODELIST.001");
  ASSERT_EQ(std::remove(directory.file("NODELIST.001").c_str()), 0);
  FatalError error = stopOf([&] { openNodelistReader(directory.file("NODELIST.001"), ReaderSource::Nodelist); });
  EXPECT_EQ(error.number, 53);
  EXPECT_EQ(error.place, Place::OpenNodelistReader);

  // The whole program, with the open of the found file (glibc's openat) answered as for a
  // vanished file.
  struct Source {
    std::string name;
    std::vector<std::string> arguments;
    std::string console;
    std::string err;
  };
  const std::vector<Source> sources = {
      {"NODELIST.001", {"2:100"}, console({"Processing nodelist . . ."}), "Error 53 openNodelistReader\r\n"},
      {"MAKENL.CTL",
       {"MAKENL", "2:100"},
       console({"Processing MAKENL.CTL . . ."}),
       "Error 53 convertMakenlControl\r\n"},
  };
  for (const Source& source : sources) {
    SCOPED_TRACE(source.name);
    ScratchDir probe;
    writeBytes(probe.file(source.name), nodelist({kNode1}));
    RunResult listed;
    int occurrence = 0;
    for (const TracedCall& call : traceCalls(probe.path, source.arguments, "openat", listed)) {
      if (call.fileName() == source.name && occurrence == 0) occurrence = call.occurrence;
    }
    ASSERT_NE(occurrence, 0);
    ScratchDir run;
    writeBytes(run.file(source.name), nodelist({kNode1}));
    RunResult result =
        runNetdeltUnder(injectAt("openat", occurrence, "error=ENOENT"), run.path, source.arguments);
    EXPECT_EQ(result.out, source.console);
    EXPECT_EQ(expectFatalReport(result.err, source.err),
              source.name + " is not there any more, although it was a moment ago: run again");
    EXPECT_EQ(result.status, 53);
    expectSnapshot(snapshotOf(run.path), {{source.name, nodelist({kNode1})}});
  }
}

}  // namespace

namespace {

// Every stop says in words what happened and what cures it, naming the file (and the line and
// the net where the run knows them), on one line after the "Error N place" line. (67 is
// checked with its own stops above, which start the program with no descriptor to spare.)
TEST(FatalErrors, EveryStopSaysInWordsWhatHappened) {
  struct Case {
    const char* what;
    Snapshot files;
    std::vector<std::string> arguments;
    std::string report;  // "Error N place" and CR LF
    std::string words;
    std::function<void(const ScratchDir&)> prepare = nullptr;
    std::vector<std::string> prefix = {};
  };
  std::string list = nodelist({kNode1, kNode2});
  std::string zip = std::string("PK\x03\x04", 4) + std::string(40, '\0');
  std::string nextZone =
      crlf({";A nodelist", "Zone,2,Zone_Two", "Host,99,x,y,z,", ";", "Zone,3,Zone_Three", kHost, ";"});
  std::string tooMany;
  for (int node = 0; node < 32768; ++node)
    tooMany += recordBytes(NodeStatus::Listed, static_cast<std::int16_t>(node), "S", "T");
  auto deviceReport = [](const ScratchDir& directory) { plantLink(directory, "/dev/full", "netdelt.txt"); };
  auto folder = [](const std::string& name) {
    return [name](const ScratchDir& directory) { std::filesystem::create_directory(directory.file(name)); };
  };
  const std::vector<Case> cases = {
      {"5, a line without commas",
       {{"NODELIST.001", nodelist({kNode1, "Pvt 2 Glen BBS"})}},
       {"2:100"},
       "Error 5 parseEntryHead\r\n",
       "line 5 of NODELIST.001, inside net 2:100, has no node number between two commas: \"Pvt 2 Glen BBS\""},
      {"5, a line with too few commas",
       {{"NODELIST.001", nodelist({"Down,1,Bay_Point"})}, {"netdelt.dat", kStored}},
       {"2:100"},
       "Error 5 parseEntryNames\r\n",
       "line 4 of NODELIST.001, inside net 2:100, has fewer than five commas: \"Down,1,Bay_Point\""},
      {"6, a node number out of range",
       {{"NODELIST.001", nodelist({",65536,High,Top,Max,1"})}, {"netdelt.dat", kStored}},
       {"2:100"},
       "Error 6 findNode\r\n",
       "line 4 of NODELIST.001, inside net 2:100, has a node number outside 0 to 65535: \",65536,High,Top,Max,1\""},
      {"9, a data file of 74 bytes",
       {{"NODELIST.001", list}, {"netdelt.dat", kStored.substr(0, 74)}},
       {"2:100"},
       "Error 9 createNodeIndex\r\n",
       "netdelt.dat is 74 bytes long, less than one 75-byte record: it is no data file of this program; move it "
       "away, and the next run builds a new one"},
      {"9, too many records",
       {{"NODELIST.001", list}, {"netdelt.dat", tooMany}},
       {"2:100"},
       "Error 9 createNodeIndex\r\n",
       "netdelt.dat holds 32768 records, more than the 32767 a data file may hold: it is no data file of this "
       "program; move it away, and the next run builds a new one"},
      // 150 bytes: more than standard error needs, less than the first build's report lines.
      {"61, a file size limit on the report's copy",
       {{"NODELIST.001", nodelist({kNode1, kNode2, ",3,Post_3,Town_3,Sysop_3,1-555,9600,CM"})}},
       {"2:100"},
       "Error 61 finishRun\r\n",
       "the disk is full (or a file size limit was reached) while writing netdelt.$$o: make room and run again",
       nullptr,
       {"prlimit", "--fsize=150"}},
      {"75, a device as the report",
       {{"NODELIST.001", list}, {"netdelt.dat", kStored}},
       {"2:100"},
       "Error 75 openReport\r\n",
       "access to netdelt.txt is denied (a read-only file or directory, a directory, a device, a link loop or a "
       "name too long): check the name and its permissions",
       deviceReport},
      {"62, no such zone",
       {{"NODELIST.001", crlf({"Zone,1,x", kHost, ";"})}},
       {"2:100"},
       "Error 62 seekSection\r\n",
       "NODELIST.001 has no line \"Zone,2,\": check the zone of 2:100, or whether this is the whole nodelist"},
      {"62, no such net",
       {{"NODELIST.001", list}},
       {"2:999"},
       "Error 62 seekSection\r\n",
       "NODELIST.001 has no line \"Host,999,\" after \"Zone,2,\": check the net of 2:999"},
      {"62, a zip archive taken for the nodelist",
       {{"NODELIST.Z01", zip}},
       {"2:100"},
       "Error 62 seekSection\r\n",
       "NODELIST.Z01 is a zip archive, not a nodelist: unpack it"},
      {"62, the net is in the next zone only",
       {{"NODELIST.001", nextZone}},
       {"2:100"},
       "Error 62 seekSection\r\n",
       "net 100 is not in zone 2 of NODELIST.001 (the next zone, line 5, begins before any \"Host,100,\" line)"},
      {"62, a zone or net token with a control byte",
       {{"NODELIST.001", list}},
       {"2:1\x01"},
       "Error 62 seekSection\r\n",
       "NODELIST.001 has no line \"Host,1\\x01,\" after \"Zone,2,\": check the net of 2:1\\x01"},
      {"62, MAKENL.CTL without a Host line",
       {{"MAKENL.CTL", crlf({"MAKE NET 100", kNode1})}},
       {"MAKENL", "2:100"},
       "Error 62 seekSection\r\n",
       "MAKENL.CTL has no line that begins \"Host,\": the net's Host line must be in it"},
      {"62, a section without its end",
       {{"NODELIST.001", nodelist({kNode1}, false)}, {"netdelt.dat", kStored}},
       {"2:100"},
       "Error 62 runComparison\r\n",
       "NODELIST.001 ends inside net 2:100 after line 4, with no \";\" line and no end-of-file mark: it may be cut "
       "short; fetch it again"},
      {"64, the D option alone",
       {{"NODELIST.001", list}},
       {"D", "2:100"},
       "Error 64 openDataFile\r\n",
       "\"\" is no file name (it is empty or holds * or ?): put the name right after D or O, as in Dnet123.dat"},
      {"70, the report the same file as the data file",
       {{"NODELIST.001", list}, {"net.dat", kStored}},
       {"Dnet.dat", "Onet.dat", "2:100"},
       "Error 70 openReport\r\n",
       "the report net.dat would be a file this run reads or writes otherwise (the nodelist, MAKENL.CTL, the data "
       "file or netdelt.$$$): name another report with O"},
      {"75, a directory as the data file",
       {{"NODELIST.001", list}},
       {"2:100"},
       "Error 75 openDataFile\r\n",
       "the data file netdelt.dat is not a plain file that may be written (a device, a pipe, a directory, a "
       "read-only file): name a data file with D",
       folder("netdelt.dat")},
      {"75, a directory as netdelt.$$$",
       {{"NODELIST.001", list}, {"netdelt.dat", kStored}},
       {"2:100"},
       "Error 75 compactDataFile\r\n",
       "netdelt.$$$ is not a plain file (a link, a directory or a device): it is this program's temporary file; "
       "remove it",
       folder("netdelt.$$$")},
      {"75, a directory as the report",
       {{"NODELIST.001", list}, {"netdelt.dat", kStored}},
       {"2:100"},
       "Error 75 openReport\r\n",
       "access to netdelt.txt is denied (a read-only file or directory, a directory, a device, a link loop or a "
       "name too long): check the name and its permissions",
       folder("netdelt.txt")},
      {"76, a data file that is a link into a missing folder",
       {{"NODELIST.001", list}},
       {"2:100"},
       "Error 76 openDataFile\r\n",
       "netdelt.dat is a symbolic link that leads to no file (its target is missing, or the links form a loop): "
       "point it at the data file, or remove it",
       [](const ScratchDir& directory) { plantLink(directory, "missing/netdelt.dat", "netdelt.dat"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir directory;
    for (const auto& [name, bytes] : c.files) writeBytes(directory.file(name), bytes);
    if (c.prepare) c.prepare(directory);
    RunResult run = runNetdeltUnder(c.prefix, directory.path, c.arguments);
    EXPECT_EQ(expectFatalReport(run.err, c.report), c.words);
  }
}

}  // namespace
