// Comparison runs end to end: what each kind of change reports, what the data file holds after
// it, the compaction and the node-number rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <unistd.h>

#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// A nodelist of zone 9 whose net 123 holds `section` (the Host line first), between other nets.
std::string nodelistWith(const std::vector<std::string>& section) {
  // Nets 122 and 124 hold entries of their own, so reading beyond the section on either side would
  // show up as additional nodes in the report and the data file. The ";" that closes the section
  // is added below, and callers leave it out.
  std::vector<std::string> lines = {";A Nodelist for a test", "Zone,9,Zone_Nine,Somewhere,Zed_Zoner,0,9600,CM",
                                    "Host,122,Net_122,Far,Fay_Away,1,9600,CM", ",1,Other,Far,Gil_Away,1,9600,CM",
                                    ";"};
  lines.insert(lines.end(), section.begin(), section.end());
  lines.insert(lines.end(), {";", "Host,124,Net_124,Far,Hal_Away,1,9600,CM", ";"});
  return crlf(lines);
}

const std::string kHost = "Host,123,Net_123,Millbrook,Ann_Harrow,1-555-0100,9600,CM";
// Agrees with kHost once its underscores are read as blanks, so tests that start from both get no
// report line for the Host.
const std::string kHostRecord = recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook");

const std::string kHeader = reportHeaderLines("9", "123");

struct Outcome {
  RunResult run;
  std::string report;  // title date and time taken out
  std::string data;
  std::vector<std::string> files;
};

// Runs the program in a new directory with data as the stored netdelt.dat, which makes it a
// comparison and not a first build. Report and data are read back under their default names, so
// arguments that rename them with O or D need a test of their own.
Outcome compare(const std::string& data, const std::vector<std::string>& section,
                const std::vector<std::string>& arguments = {"9:123"}) {
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.001"), nodelistWith(section));
  writeBytes(dir.file("netdelt.dat"), data);
  Outcome outcome;
  outcome.run = runNetdelt(dir.path, arguments);
  outcome.report = withoutTitleDate(readBytes(dir.file("netdelt.txt")));
  outcome.data = readBytes(dir.file("netdelt.dat"));
  outcome.files = listNames(dir.path);
  EXPECT_EQ(outcome.run.err, "");
  EXPECT_EQ(outcome.run.status, 0);
  return outcome;
}

TEST(ComparisonEndToEnd, ReportsEveryKindOfChangeInOrder) {
  std::string data = kHostRecord + recordBytes(NodeStatus::Listed, 7, "Lu Fenwick", "Eastfield") +
                     recordBytes(NodeStatus::Down, 3, "Mo Quarry", "Westbury") +
                     recordBytes(NodeStatus::Listed, 5, "Ned Old", "Eastfield") +
                     recordBytes(NodeStatus::Listed, 9, "Ola Gone", "Oldham");
  Outcome outcome =
      compare(data, {kHost, ",12,New_One,Lakeside,Pia_Fresh,1,9600,CM", "Down,7,Seven,Eastfield,Lu_Fenwick,1,9600,CM",
                     ",3,Three,Westbury,Mo_Quarry,1,9600,CM", ",5,Five,Lakeside,Ned_New,1,9600,CM"});
  EXPECT_EQ(outcome.run.out,
            bannerText() + crlf({"Processing nodelist . . ."}) +
                runConsole("Reading nodelist NODELIST.001 . . .", "NETDELT.DAT", "NETDELT.TXT", false));
  EXPECT_EQ(
      outcome.report,
      kHeader + crlf({"123/12 Pia Fresh, Lakeside is a new node.", "123/7 Lu Fenwick, Eastfield marked DOWN",
                      "123/3 Mo Quarry, Westbury was down, now back up",
                      "123/5 Ned New, Eastfield sysop name has changed from Ned Old",
                      "123/5 Ned New town has changed from Eastfield to Lakeside" + std::string(28, ' '),
                      "123/9 Ola Gone, Oldham has disappeared.",
                      "123/9 Ola Gone, Oldham has been deleted from nodelist"}));
  EXPECT_EQ(outcome.data, kHostRecord + recordBytes(NodeStatus::Down, 7, "Lu Fenwick", "Eastfield") +
                              recordBytes(NodeStatus::Listed, 3, "Mo Quarry", "Westbury") +
                              recordBytes(NodeStatus::Listed, 5, "Ned New", "Lakeside") +
                              recordBytes(NodeStatus::Listed, 12, "Pia Fresh", "Lakeside"));
  // The data file before the run is kept beside it.
  EXPECT_EQ(outcome.files,
            (std::vector<std::string>{"NODELIST.001", "netdelt.dat", "netdelt.dat.bak", "netdelt.txt"}));
}

TEST(ComparisonEndToEnd, FollowsTheStatusTable) {
  struct Row {
    const char* name;
    std::optional<NodeStatus> statusBefore;  // of node 4; kNone: no record
    const char* line;                        // node 4's line; nullptr: not listed
    std::vector<std::string> reportLines;
    std::optional<NodeStatus> statusAfter;   // kNone: no record after the run
  };
  constexpr std::optional<NodeStatus> kNone = std::nullopt;
  using enum NodeStatus;
  const std::string gone = "123/4 Bo Tanner, Millbrook has disappeared.";
  const std::string deleted = "123/4 Bo Tanner, Millbrook has been deleted from nodelist";
  // A new node is stored as Listed even when its line says Down; the next run then meets the
  // "listed, down" row and marks it. Pvt and Hold count as up. The DOWN line shows the number as
  // written, "04". A record that is already Removed comes back only through a Down line; otherwise
  // it is deleted without a "has disappeared" line, even with the node listed.
  const std::vector<Row> rows = {
      {"new", kNone, ",4,b,Millbrook,Bo_Tanner,", {"123/4 Bo Tanner, Millbrook is a new node."}, Listed},
      {"new and down", kNone, "Down,4,b,Millbrook,Bo_Tanner,", {"123/4 Bo Tanner, Millbrook is a new node."}, Listed},
      {"listed, down", Listed, "down,04,b,Millbrook,Bo_Tanner,", {"123/04 Bo Tanner, Millbrook marked DOWN"}, Down},
      {"listed, listed", Listed, "Pvt,4,b,Millbrook,Bo_Tanner,", {}, Listed},
      {"down, down", Down, "DOWN,4,b,Millbrook,Bo_Tanner,", {}, Down},
      {"down, hold",
       Down,
       "Hold,4,b,Millbrook,Bo_Tanner,",
       {"123/4 Bo Tanner, Millbrook was down, now back up"},
       Listed},
      {"removed, down", Removed, "Down,4,b,Millbrook,Bo_Tanner,", {"123/4 Bo Tanner, Millbrook marked DOWN"}, Down},
      {"removed, listed", Removed, ",4,b,Millbrook,Bo_Tanner,", {deleted}, kNone},
      {"listed, gone", Listed, nullptr, {gone, deleted}, kNone},
      {"down, gone", Down, nullptr, {gone, deleted}, kNone},
      {"removed, gone", Removed, nullptr, {deleted}, kNone},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string data = kHostRecord;
    if (row.statusBefore) data += recordBytes(*row.statusBefore, 4, "Bo Tanner", "Millbrook");
    std::vector<std::string> section = {kHost};
    if (row.line) section.push_back(row.line);
    Outcome outcome = compare(data, section);
    std::vector<std::string> lines = row.reportLines;
    if (lines.empty()) lines.push_back("There have been no changes to Net 123");
    EXPECT_EQ(outcome.report, kHeader + crlf(lines));
    std::string expected = kHostRecord;
    if (row.statusAfter) expected += recordBytes(*row.statusAfter, 4, "Bo Tanner", "Millbrook");
    EXPECT_EQ(outcome.data, expected);
  }
}

TEST(ComparisonEndToEnd, ComparesNamesAsAllThirtySixBytes) {
  // Node 4's fifth comma stands past the line's first 64 bytes.
  std::string data = kHostRecord + recordBytes(NodeStatus::Listed, 1, "Bo Tanner", std::string(36, 'L')) +
                     recordBytes(NodeStatus::Listed, 2, "cy ward", "Eastfield") +
                     recordBytes(NodeStatus::Down, 3, "Di Quill", "Glen") +
                     recordBytes(NodeStatus::Listed, 4, "Fay Long", std::string(36, 'T'));
  Outcome outcome = compare(data, {kHost, ",1,x," + std::string(40, 'L') + ",Bo_Tanner___,",
                                   ",2,x,Eastfield,Cy_Ward,", "Down,3,x,Dale,Ed_Roe,",
                                   ",4,x," + std::string(50, 'T') + ",Fay_Long,"});
  EXPECT_EQ(outcome.report,
            kHeader + crlf({"123/2 Cy Ward, Eastfield sysop name has changed from cy ward",
                            "123/3 Ed Roe, Glen sysop name has changed from Di Quill",
                            "123/3 Ed Roe town has changed from Glen to Dale" + std::string(32, ' ')}));
  EXPECT_EQ(outcome.data, kHostRecord + recordBytes(NodeStatus::Listed, 1, "Bo Tanner", std::string(36, 'L')) +
                              recordBytes(NodeStatus::Listed, 2, "Cy Ward", "Eastfield") +
                              recordBytes(NodeStatus::Down, 3, "Ed Roe", "Dale") +
                              recordBytes(NodeStatus::Listed, 4, "Fay Long", std::string(36, 'T')));
}

// A line's town and sysop are compared with the record's together first: where that is not
// exact (the comma elsewhere, a stored underscore or comma, blanks or underscores after a name,
// a name past the field) the names are compared one by one, as a line read alone would be.
TEST(ComparisonEndToEnd, ComparesTheTwoNamesTogetherOnlyWhereThatIsExact) {
  struct Row {
    const char* what;
    std::string sysop, town;  // the record's
    std::string names;        // the line's town and sysop
    std::vector<std::string> report;
  };
  const std::string s36(36, 'S'), t36(36, 'T');
  const std::vector<Row> rows = {
      {"the same", "Bo Ray", "Glen", "Glen,Bo_Ray", {}},
      {"the comma elsewhere", "Bo Ray", "Glen", "Glen_Bo,Ray",
       {"123/4 Ray, Glen sysop name has changed from Bo Ray",
        "123/4 Ray town has changed from Glen to Glen Bo" + std::string(29, ' ')}},
      {"a stored underscore", "Bo_Ray", "Glen", "Glen,Bo_Ray", {"123/4 Bo Ray, Glen sysop name has changed from Bo_Ray"}},
      {"a stored comma", "Bo", "Mill,brook", "Mill,brook",
       {"123/4 brook, Mill,brook sysop name has changed from Bo",
        "123/4 brook town has changed from Mill,brook to Mill" + std::string(32, ' ')}},
      {"underscores after the names", "Bo Ray", "Glen", "Glen_,Bo_Ray__", {}},
      {"both names the field's whole width", s36, t36, t36 + "," + s36, {}},
      {"names past the field", s36, t36, t36 + "TT," + s36 + "S", {}},
      {"no names", "", "", ",", {}},
      {"the last byte differs", "Bo Rax", "Glen", "Glen,Bo_Ray", {"123/4 Bo Ray, Glen sysop name has changed from Bo Rax"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string data = kHostRecord + recordBytes(NodeStatus::Listed, 4, row.sysop, row.town);
    Outcome outcome = compare(data, {kHost, ",4,x," + row.names + ",1-555-0104,9600,CM"});
    EXPECT_EQ(outcome.report,
              kHeader + (row.report.empty() ? crlf({"There have been no changes to Net 123"}) : crlf(row.report)));
  }
}

// The DOWN line still carries the old sysop, so the status is handled before the name. The record
// has to end with both changes, which would fail if writing the second put back the old status.
TEST(ComparisonEndToEnd, DownAndSysopChangeInOneLineAreBothWritten) {
  std::string data = kHostRecord + recordBytes(NodeStatus::Listed, 6, "Fay Old", "Glen");
  Outcome outcome = compare(data, {kHost, "Down,6,x,Glen,Fay_New,"});
  EXPECT_EQ(outcome.report, kHeader + crlf({"123/6 Fay Old, Glen marked DOWN",
                                            "123/6 Fay New, Glen sysop name has changed from Fay Old"}));
  EXPECT_EQ(outcome.data, kHostRecord + recordBytes(NodeStatus::Down, 6, "Fay New", "Glen"));
}

// The Host's record stands second and is found by its number, 0. For the rest there are two rounds
// in record order: the lines for disappeared nodes first, then the lines for deleted ones. What
// remains is one record, now at the start of the file.
TEST(ComparisonEndToEnd, AHostOnlySectionSweepsEveryOtherNode) {
  std::string data = recordBytes(NodeStatus::Listed, 8, "Gus Eight", "Hill") +
                     recordBytes(NodeStatus::Down, 0, "Old Host", "Glen") +
                     recordBytes(NodeStatus::Listed, 2, "Hu Two", "Dale");
  Outcome outcome = compare(data, {"Host,123,x,Glen,Old_Host,"});
  EXPECT_EQ(outcome.report,
            kHeader + crlf({"123/0 Old Host, Glen was down, now back up",
                            "123/8 Gus Eight, Hill has disappeared.", "123/2 Hu Two, Dale has disappeared.",
                            "123/8 Gus Eight, Hill has been deleted from nodelist",
                            "123/2 Hu Two, Dale has been deleted from nodelist"}));
  EXPECT_EQ(outcome.data, recordBytes(NodeStatus::Listed, 0, "Old Host", "Glen"));
}

// A record matched by one line is not matched again in the same run, so the lines of a repeated
// number take its records one after another.
TEST(ComparisonEndToEnd, DuplicateNodesMatchRecordsInRecordOrder) {
  std::string data = kHostRecord + recordBytes(NodeStatus::Listed, 5, "Ivy First", "Dale");
  // Listed twice: the second line finds no unhandled record and is added.
  Outcome twice = compare(data, {kHost, ",5,x,Dale,Ivy_First,", ",5,x,Dale,Jo_Second,"});
  EXPECT_EQ(twice.report, kHeader + crlf({"123/5 Jo Second, Dale is a new node."}));
  std::string both = data + recordBytes(NodeStatus::Listed, 5, "Jo Second", "Dale");
  EXPECT_EQ(twice.data, both);
  // Next run: both lines match their records; then listed once, the second record goes.
  EXPECT_EQ(compare(both, {kHost, ",5,x,Dale,Ivy_First,", ",5,x,Dale,Jo_Second,"}).report,
            kHeader + crlf({"There have been no changes to Net 123"}));
  // The one line takes Ivy First's record, the earlier of the two, and leaves Jo Second's
  // unmatched. The file is back at its state before the first run.
  Outcome once = compare(both, {kHost, ",5,x,Dale,Ivy_First,"});
  EXPECT_EQ(once.report, kHeader + crlf({"123/5 Jo Second, Dale has disappeared.",
                                         "123/5 Jo Second, Dale has been deleted from nodelist"}));
  EXPECT_EQ(once.data, data);
  // New in this run and listed twice: two new records.
  Outcome newTwice = compare(kHostRecord, {kHost, ",6,x,Dale,Kai,", ",6,x,Dale,Kai,"});
  EXPECT_EQ(newTwice.report,
            kHeader + crlf({"123/6 Kai, Dale is a new node.", "123/6 Kai, Dale is a new node."}));
  // The Host and two new records of 75 bytes each, 225 in all: the second line does not match the
  // record that the first has just added.
  EXPECT_EQ(newTwice.data.size(), 3u * 75u);
}

// A number is stored in 16 signed bits, so one above 32767 becomes itself less 65536: 32768 is
// -32768, 65535 is -1, and &H8001, which is 32769, is -32767. Lines for new nodes show the stored
// form.
TEST(ComparisonEndToEnd, NodeNumbersAboveSignedSixteenBitsAreFoundAgain) {
  Outcome first = compare(kHostRecord, {kHost, ",32768,x,Dale,Lin_High,", ",65535,x,Dale,Max_Top,",
                                        ",&H8001,x,Dale,Nat_Hex,"});
  EXPECT_EQ(first.report,
            kHeader + crlf({"123/-32768 Lin High, Dale is a new node.", "123/-1 Max Top, Dale is a new node.",
                            "123/-32767 Nat Hex, Dale is a new node."}));
  std::string stored = kHostRecord + recordBytes(NodeStatus::Listed, -32768, "Lin High", "Dale") +
                       recordBytes(NodeStatus::Listed, -1, "Max Top", "Dale") +
                       recordBytes(NodeStatus::Listed, -32767, "Nat Hex", "Dale");
  EXPECT_EQ(first.data, stored);
  // Node 65535 (stored as -1) is matched like any other: its line does not touch the Host.
  Outcome again = compare(stored, {kHost, "Down,32768,x,Dale,Lin_High,", ",65535,x,Hill,Max_Top,",
                                   ",32769,x,Dale,Nat_Hex,"});
  // The DOWN line shows 32768 as the nodelist has it, while the town line shows the stored -1.
  // Node 32769, written in decimal now and in hexadecimal before, matches its record and gives no
  // line.
  EXPECT_EQ(again.report,
            kHeader + crlf({"123/32768 Lin High, Dale marked DOWN",
                            "123/-1 Max Top town has changed from Dale to Hill" + std::string(32, ' ')}));
  EXPECT_EQ(again.data, kHostRecord + recordBytes(NodeStatus::Down, -32768, "Lin High", "Dale") +
                            recordBytes(NodeStatus::Listed, -1, "Max Top", "Hill") +
                            recordBytes(NodeStatus::Listed, -32767, "Nat Hex", "Dale"));
  Outcome swept = compare(stored, {kHost});
  EXPECT_EQ(swept.data, kHostRecord);
  EXPECT_NE(swept.report.find("123/-1 Max Top, Dale has disappeared.\r\n"), std::string::npos);
}

TEST(ComparisonEndToEnd, CompactionDropsRemovedRecordsAndTrailingPieces) {
  // 160 bytes: two records and a 10-byte piece that is never read.
  std::string two = kHostRecord + recordBytes(NodeStatus::Listed, 1, "Bo Tanner", "Millbrook");
  std::vector<std::string> section = {kHost, ",1,x,Millbrook,Bo_Tanner,"};
  Outcome unchanged = compare(two + "0123456789", section);
  EXPECT_EQ(unchanged.data, two);
  section.push_back(",2,x,Dale,Cy_Ward,");
  Outcome appended = compare(two + "0123456789", section);
  EXPECT_EQ(appended.data, two + recordBytes(NodeStatus::Listed, 2, "Cy Ward", "Dale"));
  // Listed 5, Removed 7 (left by a stopped run), Down 9; the Host and 12 are appended now.
  std::string three = recordBytes(NodeStatus::Listed, 5, "Five", "T") +
                      recordBytes(NodeStatus::Removed, 7, "Seven", "T") +
                      recordBytes(NodeStatus::Down, 9, "Nine", "T");
  Outcome compacted = compare(three, {"Host,123,x,T,Host,", ",5,x,T,Five,", "Down,9,x,T,Nine,", ",12,x,T,Twelve,"});
  EXPECT_EQ(compacted.report, kHeader + crlf({"123/0 Host, T is a new node.", "123/12 Twelve, T is a new node.",
                                              "123/7 Seven, T has been deleted from nodelist"}));
  EXPECT_EQ(compacted.data, recordBytes(NodeStatus::Listed, 5, "Five", "T") +
                                recordBytes(NodeStatus::Down, 9, "Nine", "T") +
                                recordBytes(NodeStatus::Listed, 0, "Host", "T") +
                                recordBytes(NodeStatus::Listed, 12, "Twelve", "T"));
  // A Removed record stays removed when its line is listed: with it the only record, the new
  // data file keeps none and is empty, not a record of zeros.
  Outcome emptied = compare(recordBytes(NodeStatus::Removed, 0, "Ann Harrow", "Millbrook"), {kHost});
  EXPECT_EQ(emptied.report, kHeader + crlf({"123/0 Ann Harrow, Millbrook has been deleted from nodelist"}));
  EXPECT_EQ(emptied.data, "");
}

TEST(ComparisonEndToEnd, AStaleTemporaryFileIsReplacedAndTheDataFileKeepsItsName) {
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.001"), nodelistWith({kHost}));
  writeBytes(dir.file("file.dat"), kHostRecord + recordBytes(NodeStatus::Listed, 3, "Cy", "T"));
  writeBytes(dir.file("netdelt.$$$"), std::string(1000, 'x'));
  RunResult run = runNetdelt(dir.path, {"Dfile.dat", "Oout.txt", "9:123"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{"NODELIST.001", "file.dat", "file.dat.bak", "out.txt"}));
  EXPECT_EQ(readBytes(dir.file("file.dat")), kHostRecord);
}

}  // namespace

namespace {

TEST(ComparisonEndToEnd, ATitleBeyondSixteenBitsStopsBeforeTheHeader) {
  // The net is typed on the command line, and a Windows command line holds at most 32767
  // characters, the program's own path included: under Wine, from a checkout with a longer
  // path, the program does not even start (status 1, no output). The title's limit is the
  // program's own and is the same on every system, so the run here is enough.
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "the net is longer than a Windows command line may be";
  constexpr std::size_t kMostTitle = 32767;  // the largest 16-bit count
  // The title's characters besides zone and net, as the run that writes it shows them.
  std::size_t titleWords = 0;
  // The fixed words take 51 characters and the zone 1, so 32715 digits give a title of exactly
  // 32767 and 32716 one of 32768. The shorter length has to run first, because titleWords is
  // measured there and used in the second round.
  for (std::size_t netLength : {32715u, 32716u}) {
    SCOPED_TRACE(netLength);
    std::string net(netLength, '7');
    ScratchDir dir;
    writeBytes(dir.file("NODELIST.001"), crlf({"Zone,9,z", "Host," + net + ",x,Glen,Host,", ";"}));
    std::string data = recordBytes(NodeStatus::Listed, 0, "Host", "Glen");
    writeBytes(dir.file("netdelt.dat"), data);
    RunResult run = runNetdelt(dir.path, {"9:" + net});
    std::string report = readBytes(dir.file("netdelt.txt"));
    if (netLength == 32715u) {
      EXPECT_EQ(run.status, 0);
      // Title and dashes take 32767 bytes each. The closing line is the 34 characters of "There
      // have been no changes to Net ", then the net and a line end of 2. The sum is 98291 bytes.
      EXPECT_EQ(report.size(), 2u * 32767u + 6u + 34u + netLength + 2u);
      // One character of zone and 32715 of net fill the title to the last length that fits.
      std::size_t title = report.find("\r\n");
      ASSERT_EQ(title, kMostTitle);
      EXPECT_EQ(report.compare(title + 2, kMostTitle + 2, std::string(kMostTitle, '-') + "\r\n"), 0);
      // "LIST OF CHANGES TO ZONE ", " NET ", five blanks, "MM-DD-YYYY", two blanks, "HH:MM".
      titleWords = title - 1 - netLength;
      EXPECT_EQ(titleWords, 24u + 5u + 5u + 10u + 2u + 5u);
    } else {
      // One character more is a title beyond a 16-bit count.
      EXPECT_GT(1u + netLength + titleWords, kMostTitle);
      expectFatalReport(run.err, "Error 6 writeReportHeader\r\n");
      EXPECT_EQ(run.status, 6);
      // A stop leaves the report as it was: here there was none.
      EXPECT_EQ(report, "<missing>");
    }
    // Holds in both rounds: the first finds no change, and the second stops before the data file
    // is altered.
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), data);
  }
}

}  // namespace
