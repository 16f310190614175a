// A data file this program did not write is refused at its open, before the report is opened:
// the records are read there and then, and a status byte the program never writes (it writes
// only 0, 2 and, between the sweep and the compaction, 255) means the file is something else --
// last week's report, the nodelist, a swapped D and O.
#include <gtest/gtest.h>

#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// Net 123 here has a host, stored as node 0, and node 1: the same two entries as kHostRecord and
// kNodeRecord, with underscores turned to spaces. A data file of just those two records therefore
// gives a report of no changes.
const std::string kList = crlf({"Zone,9,Zone_Nine,Somewhere,Zed_Zoner,000-0000,9600,CM",
                                "Host,123,Net_123,Millbrook,Ann_Harrow,1-555-0100,9600,CM",
                                ",1,First_BBS,Eastfield,Bo_Tanner,1-555-0101,9600,CM", ";"});
const std::string kHostRecord = recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook");
const std::string kNodeRecord = recordBytes(NodeStatus::Listed, 1, "Bo Tanner", "Eastfield");
const std::string kOldReport = "last week's report\r\n";

TEST(DataFileCheckEndToEnd, AFileOfOtherStatusBytesIsRefusedBeforeTheReportIsOpened) {
  // The text begins with 'L', ASCII 76, which is what gets read as the status of record 1. The
  // title and the dashes take 57 bytes each with their line ends, so there is enough text to fill
  // a whole 75-byte record.
  const std::string report = crlf({"LIST OF CHANGES TO ZONE 9 NET 123     01-15-2027  07:30",
                                   std::string(55, '-'), "", "123/14 Lee Owens, Westbury is a new node."});
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string dataName;
    std::string data;
    std::string words;
  };
  // The second case puts the bad byte behind a good record, so looking at record 1 alone would
  // miss it. In the third, 128 has its top bit set and must be shown as 128, not -128; the stray
  // "x" after record 2 does not change the message.
  const std::vector<Case> cases = {
      {"last week's report as D", {"Dlastweek.txt", "9:123"}, "lastweek.txt", report,
       "lastweek.txt is not a data file of this program (record 1 has status byte 76): check the D option"},
      {"a good record, then one of status 1", {"9:123"}, "netdelt.dat", kHostRecord + recordBytes(1, 1, "Bo", "E"),
       "netdelt.dat is not a data file of this program (record 2 has status byte 1): check the D option"},
      {"MAKENL mode", {"MAKENL", "9:123"}, "netdelt.dat", kHostRecord + recordBytes(128, 1, "Bo", "E") + "x",
       "netdelt.dat is not a data file of this program (record 2 has status byte 128): check the D option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    bool makenl = c.arguments.front() == "MAKENL";
    writeBytes(dir.file(makenl ? "MAKENL.CTL" : "NODELIST.001"), makenl ? crlf({"Host,123,x,Millbrook,Ann,"}) : kList);
    writeBytes(dir.file(c.dataName), c.data);
    writeBytes(dir.file("netdelt.txt"), kOldReport);
    RunResult run = runNetdelt(dir.path, c.arguments);
    std::string dataShown = c.dataName == "netdelt.dat" ? "NETDELT.DAT" : "LASTWEEK.TXT";
    // The output stops at the datafile line, which shows the name in capitals while the error text
    // keeps it in small letters.
    EXPECT_EQ(run.out, bannerText() + crlf({makenl ? "Processing MAKENL.CTL . . ." : "Processing nodelist . . .",
                                            makenl ? "Reading nodelist  . . ." : "Reading nodelist NODELIST.001 . . .",
                                            "Reading datafile " + dataShown}));
    EXPECT_EQ(expectFatalReport(run.err, "Error 9 openDataFile\r\n"), c.words);
    EXPECT_EQ(run.status, 9);
    EXPECT_EQ(readBytes(dir.file(c.dataName)), c.data);
    // Writing a new report would have replaced this text, so finding it unchanged shows that the
    // refusal came first.
    EXPECT_EQ(readBytes(dir.file("netdelt.txt")), kOldReport);
  }
}

TEST(DataFileCheckEndToEnd, DAndOSwappedLeaveTheDatabaseAlone) {
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.001"), kList);
  ASSERT_EQ(runNetdelt(dir.path, {"Dnet123.dat", "Onet123.txt", "9:123"}).status, 0);
  const std::string database = readBytes(dir.file("net123.dat"));
  const std::string report = readBytes(dir.file("net123.txt"));
  // D now names the text report and O the database. If O were opened for writing before D was
  // checked, the database would be lost.
  RunResult run = runNetdelt(dir.path, {"Dnet123.txt", "Onet123.dat", "9:123"});
  EXPECT_EQ(run.status, 9);
  EXPECT_EQ(readBytes(dir.file("net123.dat")), database);
  EXPECT_EQ(readBytes(dir.file("net123.txt")), report);
}

TEST(DataFileCheckEndToEnd, TheStatusBytesThisProgramWritesPass) {
  struct Case {
    const char* what;
    std::string data;
    std::string change;  // the one report line after the header
  };
  // The last case adds 8 bytes that begin with 7, which is not a status the program writes. They
  // pass because they do not fill a record.
  const std::vector<Case> cases = {
      {"listed", kHostRecord + kNodeRecord, "There have been no changes to Net 123"},
      {"down", kHostRecord + recordBytes(NodeStatus::Down, 1, "Bo Tanner", "Eastfield"),
       "123/1 Bo Tanner, Eastfield was down, now back up"},
      // Left by a DOS run stopped between the sweep and the compaction.
      {"removed", kHostRecord + kNodeRecord + recordBytes(NodeStatus::Removed, 2, "Cy Ward", "Westbury"),
       "123/2 Cy Ward, Westbury has been deleted from nodelist"},
      {"a trailing piece of a record", kHostRecord + kNodeRecord + "\x07partial",
       "There have been no changes to Net 123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeBytes(dir.file("NODELIST.001"), kList);
    writeBytes(dir.file("netdelt.dat"), c.data);
    RunResult run = runNetdelt(dir.path, {"9:123"});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))),
              reportHeaderLines("9", "123") + crlf({c.change}));
    // All four inputs end as the same two records: the node that was down is stored as listed
    // again, and the removed record and the trailing piece are dropped.
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), kHostRecord + kNodeRecord);
  }
}

}  // namespace
