// Hostile input met by the fuzz targets, run through the whole program: what each run prints,
// how it ends, and the exact bytes of every file it leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

const std::string kEndOfData(1, '\x1a');

const std::string kZone = "Zone,9,Zone_Nine,Somewhere,Zed_Zoner,000-0000,9600,CM";
const std::string kHost = "Host,123,Net_123,Millbrook,Ann_Harrow,1-555-0100,9600,CM";
const std::string kFirst = ",1,First_BBS,Millbrook,Bo_Tanner,1-555-0101,9600,CM";

std::string hostRecord() { return recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook"); }

// A Ctrl-Z in the middle of the section ends the nodelist there: the ";" behind it is never
// read, and the section ends at the mark as at a ";" line; one inside a line cuts that line
// short. Bytes that are no text (NUL, TAB, SOH, 8-bit) pass into the report as they are. A
// stop leaves no report and no data file where there were none, so that the next run is a
// first build again.
TEST(FuzzRegressionEndToEnd, CtrlZInAFirstBuildSectionEndsItThere) {
  const std::string odd = std::string(",1,First_BBS,Mill") + '\0' + "brook\tWest,Bo\x01Tanner_\xff,1-555-0101,9600,CM";
  const std::string oddLine = std::string("123/1 Bo\x01Tanner \xff, Mill") + '\0' + "brook\tWest added to database";
  const std::string oddRecord =
      recordBytes(NodeStatus::Listed, 1, "Bo\x01Tanner \xff", std::string("Mill") + '\0' + "brook\tWest");
  struct Case {
    const char* what;
    std::string afterHost;  // the nodelist from the line after the Host line on
    std::string stop;       // empty: the run completes
    int status;
    std::string report;
    std::string data;
  };
  const std::vector<Case> cases = {
      {"after a whole line", odd + kEndOfData + "\r\n;\r\n", "", 0,
       crlf({"123/0 Ann Harrow, Millbrook added to database", oddLine}), hostRecord() + oddRecord},
      {"inside a line", odd + "\r\nDown,2,Sec" + kEndOfData + "ond,Eastfield,Cy_Ward,1-555-0102,9600,CM\r\n;\r\n",
       "Error 5 parseEntryNames\r\n", 5, "<missing>", "<missing>"},
      {"right after the Host line", kEndOfData + ";\r\n", "", 0,
       crlf({"123/0 Ann Harrow, Millbrook added to database"}), hostRecord()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeBytes(dir.file("NODELIST.001"), crlf({kZone, kHost}) + c.afterHost);
    RunResult run = runNetdelt(dir.path, {"9:123"});
    std::vector<std::string> console = {"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                                        "Reading datafile NETDELT.DAT", "Writing file NETDELT.TXT",
                                        "Creating new data file"};
    if (c.stop.empty()) {
      console.push_back("Elapsed: 0 seconds");
      EXPECT_EQ(run.err, "");
    } else {
      expectFatalReport(run.err, c.stop);
    }
    EXPECT_EQ(run.out, bannerText() + crlf(console));
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), c.data);
    EXPECT_EQ(readBytes(dir.file("netdelt.txt")), c.report);
    std::vector<std::string> names = {"NODELIST.001"};
    if (c.stop.empty()) names.insert(names.end(), {"netdelt.dat", "netdelt.txt"});
    EXPECT_EQ(listNames(dir.path), names);
  }
}

// The same cut in a comparison run: no sweep, compaction or replacement follows, so the data
// file and last week's report keep every byte they had, and the next run reports the same
// changes again.
TEST(FuzzRegressionEndToEnd, CtrlZInAComparisonSectionChangesNothing) {
  ScratchDir dir;
  const std::string before = hostRecord() + recordBytes(NodeStatus::Listed, 1, "Bo Tanner", "Old Town") +
                             recordBytes(NodeStatus::Listed, 2, "Cy Ward", "Eastfield") +
                             recordBytes(NodeStatus::Listed, 4, "Dee Gone", "Nowhere");
  writeBytes(dir.file("netdelt.dat"), before);
  writeBytes(dir.file("NODELIST.001"), crlf({kZone, kHost, kFirst}) + "Down,2,Sec" + kEndOfData +
                                           "ond,Eastfield,Cy_Ward,1-555-0102,9600,CM\r\n;\r\n");
  writeBytes(dir.file("netdelt.txt"), "last week's report\r\n");
  RunResult run = runNetdelt(dir.path, {"9:123"});
  expectFatalReport(run.err, "Error 5 parseEntryNames\r\n");
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(readBytes(dir.file("netdelt.dat")), before);
  EXPECT_EQ(readBytes(dir.file("netdelt.txt")), "last week's report\r\n");
  EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{"NODELIST.001", "netdelt.dat", "netdelt.txt"}));
}

// A data file with a trailing piece and a Removed record that a stopped run left behind, fed a
// MAKENL.CTL: the new node is written over the piece, the Removed record comes back as DOWN
// since its line says so, the unmatched node is reported twice and dropped, and the compacted
// file is whole records only.
TEST(FuzzRegressionEndToEnd, ATrailingPieceAndALeftoverRemovedRecordComeOutWhole) {
  ScratchDir dir;
  writeBytes(dir.file("netdelt.dat"),
             hostRecord() + recordBytes(NodeStatus::Listed, 1, "Bo Tanner", "Millbrook") +
                 recordBytes(NodeStatus::Removed, 2, "Cy Ward", "Eastfield") +
                 recordBytes(NodeStatus::Listed, 5, "Dee Gone", "Nowhere") + "Ann Harro");
  writeBytes(dir.file("MAKENL.CTL"), crlf({"; control statements", kHost, kFirst,
                                           "Down,2,Second,Eastfield,Cy_Ward,1-555-0102,9600,CM",
                                           ",3,Third,Westfield,Fay_Newman,1-555-0103,9600,CM"}));
  RunResult run = runNetdelt(dir.path, {"MAKENL", "9:123"});
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readBytes(dir.file("netdelt.dat")),
            hostRecord() + recordBytes(NodeStatus::Listed, 1, "Bo Tanner", "Millbrook") +
                recordBytes(NodeStatus::Down, 2, "Cy Ward", "Eastfield") +
                recordBytes(NodeStatus::Listed, 3, "Fay Newman", "Westfield"));
  EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))),
            reportHeaderLines("9", "123") +
                crlf({"123/2 Cy Ward, Eastfield marked DOWN", "123/3 Fay Newman, Westfield is a new node.",
                      "123/5 Dee Gone, Nowhere has disappeared.",
                      "123/5 Dee Gone, Nowhere has been deleted from nodelist"}));
  EXPECT_EQ(listNames(dir.path),
            (std::vector<std::string>{"MAKENL.CTL", "netdelt.dat", "netdelt.dat.bak", "netdelt.txt"}));
}

}  // namespace
