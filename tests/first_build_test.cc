// The first run for a net, and a net followed through the bundled sample editions.
#include <gtest/gtest.h>

#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// Runs the whole program in scratch directories and compares its console text, exit status, report
// and data file byte for byte with expected values. A run that finds no records to compare with
// builds the data file and writes "added" lines. Once records exist, a run compares them with the
// section, reports the differences under a header and rewrites the data. Input comes either from a
// nodelist or from MAKENL.CTL, and several tests drive both routes because they differ in where a
// section ends. The sample editions share one directory, so their order matters: the data file
// left by one run is the input of the next.
TEST(FirstBuildEndToEnd, StoresEverySectionLineAndReportsItAdded) {
  const std::vector<std::string> section = {
      "Host,123,Net_123,Millbrook,Ann_Harrow,1-555-0100,9600,CM",
      "down,4,x,Eastfield,Bo_Tanner,",
      "Hostel,99,x,Glen,Cy_Ward,",
      ",4,x,Eastfield,Bo_Tanner,",
      ",7,x," + std::string(40, 'T') + ",Di__Quill_,",
      ",,x,,,",
      ",40000,x,Dale,Ed,",
      "Pvt,&H10,x,Dale,Fay,",
      "Zone,10,x,Far,Gil,",
  };
  // Only a line that is ";" alone ends the section; a longer one is a comment, passed over even
  // when it has the commas of an entry. MAKENL.CTL loses such lines in its copy.
  const std::string commentLike = ";x,not the end,x,y,z,";
  // Node numbers are kept as signed 16-bit values and printed that way, so 40000 appears as 40000
  // - 65536 = -25536, while &H10 is read as hexadecimal and gives 16. The Hostel line counts as a
  // host line here, so it is reported as node 0 despite its 99.
  std::string expectedReport =
      crlf({"123/0 Ann Harrow, Millbrook added to database", "123/4 Bo Tanner, Eastfield added to database",
            "123/0 Cy Ward, Glen added to database", "123/4 Bo Tanner, Eastfield added to database",
            "123/7 Di  Quill, " + std::string(36, 'T') + " added to database", "123/0 ,  added to database",
            "123/-25536 Ed, Dale added to database", "123/16 Fay, Dale added to database",
            "123/10 Gil, Far added to database"});
  // Records follow line order, and repeated numbers are not merged: nodes 0 and 4 both occur more
  // than once. The town of 40 letters is cut to 36. The last underscore of Di__Quill_ stays in the
  // record as a trailing space, which the report line drops.
  std::string expectedData =
      recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook") +
      recordBytes(NodeStatus::Down, 4, "Bo Tanner", "Eastfield") +
      recordBytes(NodeStatus::Listed, 0, "Cy Ward", "Glen") +
      recordBytes(NodeStatus::Listed, 4, "Bo Tanner", "Eastfield") +
      recordBytes(NodeStatus::Listed, 7, "Di  Quill ", std::string(36, 'T')) +
      recordBytes(NodeStatus::Listed, 0, "", "") + recordBytes(NodeStatus::Listed, -25536, "Ed", "Dale") +
      recordBytes(NodeStatus::Listed, 16, "Fay", "Dale") + recordBytes(NodeStatus::Listed, 10, "Gil", "Far");

  // Nodelist mode, with an empty data file there already.
  {
    ScratchDir dir;
    std::vector<std::string> lines = {"Zone,9,z"};
    lines.insert(lines.end(), section.begin(), section.end());
    lines.push_back(commentLike);
    lines.push_back(";");
    writeBytes(dir.file("NODELIST.001"), crlf(lines));
    // A data file of zero bytes must count as no data: the run still prints the first-build
    // console text and leaves no backup behind.
    writeBytes(dir.file("netdelt.dat"), "");
    // An earlier report has to be replaced, not appended to; leftover r bytes would break the
    // exact comparison below.
    writeBytes(dir.file("netdelt.txt"), std::string(300, 'r'));
    RunResult run = runNetdelt(dir.path, {"9:123"});
    EXPECT_EQ(run.out, bannerText() + crlf({"Processing nodelist . . ."}) +
                           runConsole("Reading nodelist NODELIST.001 . . .", "NETDELT.DAT", "NETDELT.TXT", true));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readBytes(dir.file("netdelt.txt")), expectedReport);
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), expectedData);
    EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{"NODELIST.001", "netdelt.dat", "netdelt.txt"}));
  }
  // MAKENL mode: the converted copy gives way to the new data file, which takes its name. A
  // control file has lost the ";" lines between nets, so its section ends before the Hostel
  // line, which begins with HOST.
  {
    ScratchDir dir;
    std::vector<std::string> lines = {"; Our net", ""};
    lines.insert(lines.end(), section.begin(), section.end());
    lines.push_back(commentLike);
    writeBytes(dir.file("MAKENL.CTL"), crlf(lines));
    // The O and D arguments name the report and data files. They are created in lower case, while
    // the console shows the names in upper case.
    RunResult run = runNetdelt(dir.path, {"Oreport.txt", "MAKENL", "Dnet.dat", "9:123"});
    // The nodelist name is blank in this mode, hence the two spaces before the dots.
    EXPECT_EQ(run.out, bannerText() + crlf({"Processing MAKENL.CTL . . ."}) +
                           runConsole("Reading nodelist  . . .", "NET.DAT", "REPORT.TXT", true));
    EXPECT_EQ(readBytes(dir.file("report.txt")),
              crlf({"123/0 Ann Harrow, Millbrook added to database", "123/4 Bo Tanner, Eastfield added to database"}));
    // A record takes 75 bytes, so the first 150 bytes of the expected data are the Ann Harrow and
    // Bo Tanner records.
    EXPECT_EQ(readBytes(dir.file("net.dat")), expectedData.substr(0, 2 * 75));
    EXPECT_FALSE(pathExists(dir.file("netdelt.$$$")));
  }
}

TEST(FirstBuildEndToEnd, AHostOnlySectionGivesOneRecordAndNoHeader) {
  ScratchDir dir;
  // The ";" directly after the Host line closes the section, so the host's own record is the whole
  // result. No data file exists beforehand, unlike the empty one in the test above.
  writeBytes(dir.file("NODELIST.001"), crlf({"Zone,9,z", "Host,123,x,Millbrook,Ann_Harrow,", ";"}));
  RunResult run = runNetdelt(dir.path, {"9:123"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readBytes(dir.file("netdelt.txt")), crlf({"123/0 Ann Harrow, Millbrook added to database"}));
  EXPECT_EQ(readBytes(dir.file("netdelt.dat")), recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook"));
}

// A number every later run would refuse (the index looks up 0 to 65535) stops the first build
// at its line, before the names are read and before its Added line: no data file is left that
// no later run could read.
TEST(FirstBuildEndToEnd, RefusesANodeNumberNoLaterRunCouldLookUp) {
  const std::string host = "Host,123,x,Millbrook,Ann_Harrow,";
  const std::string hostAdded = "123/0 Ann Harrow, Millbrook added to database";
  struct Case {
    std::string line;
    int status;  // 0: taken
    // This and the record stay empty for refused lines, whose branch never reads them.
    std::string added;
    std::string record;
  };
  // The range check applies to the rounded number before it is narrowed to 16 bits. Thus -0.6
  // rounds to -1 and is refused, -0.4 rounds to 0 and is taken, and 65535.4 becomes 65535, which
  // is stored as -1 although a written -1 is refused. Without the check 65536 would wrap to 0, the
  // host's number, and 70000 to 4464. The line with -3 has no name fields, so it must fail on its
  // number first.
  const std::vector<Case> cases = {
      {",-3,x", 6, "", ""},
      {",-1,x,Dale,Ed,", 6, "", ""},
      {",65536,x,Dale,Ed,", 6, "", ""},
      {",70000,x,Dale,Ed,", 6, "", ""},
      {",-0.6,x,Dale,Ed,", 6, "", ""},
      {",65535.4,x,Dale,Ed,", 0, "123/-1 Ed, Dale added to database",
       recordBytes(NodeStatus::Listed, -1, "Ed", "Dale")},
      {",-0.4,x,Dale,Ed,", 0, "123/0 Ed, Dale added to database",
       recordBytes(NodeStatus::Listed, 0, "Ed", "Dale")},
      {"Down,40000,x,Dale,Ed,", 0, "123/-25536 Ed, Dale added to database",
       recordBytes(NodeStatus::Down, -25536, "Ed", "Dale")},
  };
  for (bool makenl : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line + (makenl ? " in MAKENL.CTL" : " in the nodelist"));
      ScratchDir dir;
      if (makenl) {
        writeBytes(dir.file("MAKENL.CTL"), crlf({host, c.line}));
      } else {
        writeBytes(dir.file("NODELIST.001"), crlf({"Zone,9,z", host, c.line, ";"}));
      }
      std::vector<std::string> arguments = {"9:123"};
      // The mode word goes in front of the address.
      if (makenl) arguments.insert(arguments.begin(), "MAKENL");
      RunResult run = runNetdelt(dir.path, arguments);
      EXPECT_EQ(run.status, c.status);
      if (c.status == 0) {
        EXPECT_EQ(readBytes(dir.file("netdelt.txt")), crlf({hostAdded, c.added}));
        EXPECT_EQ(readBytes(dir.file("netdelt.dat")),
                  recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook") + c.record);
        continue;
      }
      // The bad line is third in the nodelist, after Zone and Host. For MAKENL.CTL the message
      // gives no line number.
      std::string where = makenl ? "a line of MAKENL.CTL" : "line 3 of NODELIST.001";
      EXPECT_EQ(expectFatalReport(run.err, "Error 6 buildDatabase\r\n"),
                where + ", inside net 9:123, has a node number outside 0 to 65535: \"" + c.line + "\"");
      // A stop leaves no report and no data file where there were none.
      EXPECT_FALSE(pathExists(dir.file("netdelt.txt")));
      // Listing the directory also catches a leftover working copy or backup, which the single
      // check above would miss.
      EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{makenl ? "MAKENL.CTL" : "NODELIST.001"}));
    }
  }
}

TEST(MakenlComparisonEndToEnd, TheCompactedCopyTakesTheConvertedCopysName) {
  ScratchDir dir;
  // The Host line says 5 while the run asks for net 123. In this mode the section is still taken,
  // and the report uses the number from the command line.
  writeBytes(dir.file("MAKENL.CTL"), crlf({"Host,5,x,Millbrook,Ann_Harrow,", ",2,x,Dale,Bo,"}));
  // Node 0 matches its line exactly and so yields no report line. Node 3 has no line and must go,
  // while node 2 is not yet in the data.
  writeBytes(dir.file("netdelt.dat"), recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook") +
                                          recordBytes(NodeStatus::Listed, 3, "Cy", "Dale"));
  RunResult run = runNetdelt(dir.path, {"MAKENL", "9:123"});
  EXPECT_EQ(run.status, 0);
  // The title carries a date that changes from run to run, so it is removed before comparing. A
  // vanished node gets two lines, one when it is missed and one when it is deleted.
  EXPECT_EQ(
      withoutTitleDate(readBytes(dir.file("netdelt.txt"))),
      reportHeaderLines("9", "123") + crlf({"123/2 Bo, Dale is a new node.", "123/3 Cy, Dale has disappeared.",
                                            "123/3 Cy, Dale has been deleted from nodelist"}));
  EXPECT_EQ(readBytes(dir.file("netdelt.dat")), recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook") +
                                                    recordBytes(NodeStatus::Listed, 2, "Bo", "Dale"));
  // A comparison run leaves a .bak file next to the new data, which a first build does not.
  EXPECT_EQ(listNames(dir.path),
            (std::vector<std::string>{"MAKENL.CTL", "netdelt.dat", "netdelt.dat.bak", "netdelt.txt"}));
}

// The three editions bundled in examples/, run one after another as a sysop would.
TEST(SampleEditionsEndToEnd, FollowTheNetThroughThreeEditions) {
  ScratchDir dir;
  const std::string examples = std::string(NETDELT_SOURCE_DIR) + "/examples/";
  int number = 0;
  for (const char* edition : {"NODELIST.001", "NODELIST.008", "NODELIST.015"}) {
    SCOPED_TRACE(edition);
    ++number;
    // The previous edition is removed so that just one nodelist is present and the run cannot pick
    // up the old one. The data file and report stay in place.
    for (const std::string& name : listNames(dir.path)) {
      if (name.rfind("NODELIST.", 0) == 0) std::remove(dir.file(name).c_str());
    }
    writeBytes(dir.file(edition), readBytes(examples + edition));
    RunResult run = runNetdelt(dir.path, {"9:123"});
    EXPECT_EQ(run.status, 0);
    // The last argument is true for the first edition alone, since the later runs find the data
    // file it built.
    EXPECT_EQ(run.out, bannerText() + crlf({"Processing nodelist . . ."}) +
                           runConsole(std::string("Reading nodelist ") + edition + " . . .", "NETDELT.DAT",
                                      "NETDELT.TXT", number == 1));
    std::string report = readBytes(dir.file("netdelt.txt"));
    // A first-build report has no header and therefore no date to strip.
    if (number > 1) report = withoutTitleDate(report);
    // The expected file is chosen by position and edition, for example report-2-NODELIST.008.txt
    // for the second run.
    EXPECT_EQ(report,
              readBytes(examples + "expected/report-" + std::to_string(number) + "-" + edition + ".txt"));
  }
  // This is the state after three runs. Node 5 keeps its record because a node marked down is
  // still listed.
  EXPECT_EQ(readBytes(dir.file("netdelt.dat")),
            recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook") +
                recordBytes(NodeStatus::Listed, 1, "Bo Tanner", "Millbrook") +
                recordBytes(NodeStatus::Listed, 3, "Di Quill", "Westbury") +
                recordBytes(NodeStatus::Down, 5, "Jo Keel", "Millbrook") +
                recordBytes(NodeStatus::Listed, 7, "Kim Lund", "Eastfield") +
                recordBytes(NodeStatus::Listed, 12, "Ivy Penn", "Millbrook") +
                recordBytes(NodeStatus::Listed, 14, "Lee Owens", "Westbury"));
  // The same edition once more: nothing to report.
  RunResult again = runNetdelt(dir.path, {"9:123"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out,
            bannerText() + crlf({"Processing nodelist . . ."}) +
                runConsole("Reading nodelist NODELIST.015 . . .", "NETDELT.DAT", "NETDELT.TXT", false));
  // A run without differences still writes a report, with its own text for that case, over the one
  // from the third edition.
  EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))), noChangesReport("9", "123"));
}

}  // namespace
