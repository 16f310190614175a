// A net followed week by week the way the lists arrive on a Linux system today: LF-only lines
// (unpacked with unzip -a), the net the last of its list, closed by comment lines and a Ctrl-Z,
// each edition carrying its check number, and last week's edition still in the directory when
// the new one arrives.
#include <gtest/gtest.h>

#include <filesystem>

#include "nodelist/check_number.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// A whole list of zone 4: two other nets, then net 1337 with `nodes`, then the closing notes.
// The first line states the list's true check number; lines end in LF alone.
std::string edition(const std::string& dateText, int day, const std::vector<std::string>& nodes) {
  std::vector<std::string> lines = {
      "Zone,4,Zone_Four,Farfield,Zed_Zoner,1-555-0000,9600,CM",
      "Host,10,Net_10,Harbour,Hal_Port,1-555-1000,9600,CM",
      ",1,Dock_BBS,Harbour,Ida_Dock,1-555-1001,9600,CM",
      ";",
      "Region,40,Region_40,Eastfield,Ray_Gion,1-555-4000,9600,CM",
      "Host,20,Net_20,Eastfield,Jan_East,1-555-2000,9600,CM",
      ";",
      "Host,1337,Net_1337,Millbrook,Ann_Harrow,1-555-1337,9600,CM",
      ";S Net 1337 meets on the first Friday",
  };
  lines.insert(lines.end(), nodes.begin(), nodes.end());
  lines.push_back(";S");
  lines.push_back(";S End of list: " + std::to_string(nodes.size() + 5) + " systems");
  std::string body;
  for (const std::string& line : lines) body += line + "\r\n";
  std::string number = std::to_string(crc16(0, body));
  number.insert(0, 5 - number.size(), '0');
  std::string first = ";A Invented Nodelist for " + dateText + " -- Day number " + std::to_string(day) + " : " + number;
  std::string text = first + "\n";
  for (const std::string& line : lines) text += line + "\n";
  return text + '\x1a';
}

TEST(WeeklyRunEndToEnd, FollowsTheLastNetOfLfOnlyListsWithLastWeeksEditionLeftBeside) {
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.356"), edition("Friday, December 22, 2028", 356,
                                               {",1,First_BBS,Millbrook,Bo_Tanner,1-555-0001,9600,CM",
                                                ",2,Second,Eastfield,Cy_Ward,1-555-0002,9600,CM",
                                                ",3,Third,Westbury,Di_Quill,1-555-0003,9600,CM"}));
  setModifiedTime(dir.file("NODELIST.356"), 1860000000);
  RunResult first = runNetdelt(dir.path, {"4:1337"});
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(readBytes(dir.file("netdelt.txt")),
            crlf({"1337/0 Ann Harrow, Millbrook added to database", "1337/1 Bo Tanner, Millbrook added to database",
                  "1337/2 Cy Ward, Eastfield added to database", "1337/3 Di Quill, Westbury added to database"}));
  const std::string firstWeek = readBytes(dir.file("netdelt.dat"));

  // The next week's list arrives; the old one stays, and was touched after it (copied again).
  writeBytes(dir.file("NODELIST.363"), edition("Friday, December 29, 2028", 363,
                                               {",1,First_BBS,Millbrook,Bo_Tanner,1-555-0001,9600,CM",
                                                "Down,2,Second,Eastfield,Cy_Ward,1-555-0002,9600,CM",
                                                ",4,Fourth,Lakeside,Eve_Lund,1-555-0004,9600,CM"}));
  setModifiedTime(dir.file("NODELIST.363"), 1860600000);
  setModifiedTime(dir.file("NODELIST.356"), 1860700000);
  const std::string warning =
      "netdelt: 2 files match NODELIST.*: NODELIST.363, NODELIST.356; reading NODELIST.363, dated December 29, "
      "2028, the latest date\r\n";
  RunResult second = runNetdelt(dir.path, {"4:1337"});
  EXPECT_EQ(second.err, warning);
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out, bannerText() + "Processing nodelist . . .\r\n" +
                            runConsole("Reading nodelist NODELIST.363 . . .", "NETDELT.DAT", "NETDELT.TXT", false));
  EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))),
            reportHeaderLines("4", "1337") +
                crlf({"1337/2 Cy Ward, Eastfield marked DOWN", "1337/4 Eve Lund, Lakeside is a new node.",
                      "1337/3 Di Quill, Westbury has disappeared.",
                      "1337/3 Di Quill, Westbury has been deleted from nodelist"}));
  EXPECT_EQ(readBytes(dir.file("netdelt.dat")),
            recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook") +
                recordBytes(NodeStatus::Listed, 1, "Bo Tanner", "Millbrook") +
                recordBytes(NodeStatus::Down, 2, "Cy Ward", "Eastfield") +
                recordBytes(NodeStatus::Listed, 4, "Eve Lund", "Lakeside"));

  // Run again on the same files: nothing happened since.
  RunResult third = runNetdelt(dir.path, {"4:1337"});
  EXPECT_EQ(third.err, warning);
  EXPECT_EQ(third.status, 0);
  EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))), noChangesReport("4", "1337"));
  // The backup is the data file of the first week: the third run changed nothing.
  EXPECT_EQ(readBytes(dir.file("netdelt.dat.bak")), firstWeek);
  EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{"NODELIST.356", "NODELIST.363", "netdelt.dat",
                                                           "netdelt.dat.bak", "netdelt.txt"}));
}

// The list and, beside it, the nodediff that leads from last week's list to it: same date in
// its first line, a newer file. The diff is no edition; the list is read every week.
TEST(WeeklyRunEndToEnd, ANodediffBesideItsListIsNotRead) {
  ScratchDir dir;
  const std::vector<std::string> week1 = {",1,First_BBS,Millbrook,Bo_Tanner,1-555-0001,9600,CM",
                                          ",2,Second,Eastfield,Cy_Ward,1-555-0002,9600,CM"};
  const std::vector<std::string> week2 = {",1,First_BBS,Millbrook,Bo_Tanner,1-555-0001,9600,CM",
                                          ",2,Second,Eastfield,Cy_Ward,1-555-0002,9600,CM",
                                          ",3,Third,Westbury,Di_Quill,1-555-0003,9600,CM"};
  writeBytes(dir.file("TQWNET.356"), edition("Friday, December 22, 2028", 356, week1));
  setModifiedTime(dir.file("TQWNET.356"), 1860000000);
  RunResult first = runNetdelt(dir.path, {"NTQWNET", "4:1337"});
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.err, "");

  std::string list = edition("Friday, December 29, 2028", 363, week2);
  writeBytes(dir.file("TQWNET.363"), list);
  std::string firstLine = list.substr(0, list.find('\n') + 1);
  writeBytes(dir.file("tqwnet.d63"), firstLine + "C13\nA1\n,3,Third,Westbury,Di_Quill,1-555-0003,9600,CM\n");
  setModifiedTime(dir.file("TQWNET.363"), 1860600000);
  setModifiedTime(dir.file("tqwnet.d63"), 1860600100);
  RunResult second = runNetdelt(dir.path, {"NTQWNET", "4:1337"});
  EXPECT_EQ(second.err,
            "netdelt: 3 files match TQWNET.*: TQWNET.363, TQWNET.356, tqwnet.d63 (a nodediff); reading TQWNET.363, "
            "dated December 29, 2028, the latest date\r\n");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))),
            reportHeaderLines("4", "1337") + crlf({"1337/3 Di Quill, Westbury is a new node."}));

  // With last week's list gone, the diff is the only other match: the list is read still.
  std::filesystem::remove(dir.file("TQWNET.356"));
  RunResult third = runNetdelt(dir.path, {"NTQWNET", "4:1337"});
  EXPECT_EQ(third.err,
            "netdelt: 2 files match TQWNET.*: TQWNET.363, tqwnet.d63 (a nodediff); reading TQWNET.363, dated December "
            "29, 2028, the only dated text\r\n");
  EXPECT_EQ(third.status, 0);
  EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))), noChangesReport("4", "1337"));
}

// A zone coordinator keeps one control file for the zone's nets, and follows each net with its
// own data file and report; the copy of the control file has no ";" lines between the nets.
TEST(WeeklyRunEndToEnd, FollowsEachNetOfAZonesControlFileInTurn) {
  auto control = [](const std::vector<std::string>& net10, const std::vector<std::string>& net20,
                    const std::vector<std::string>& net1337) {
    std::vector<std::string> lines = {"; MAKENL.CTL of zone 4", "MAKE COMPOSITE 4", "PUBLISH NODELIST",
                                      "Zone,4,Zone_Four,Farfield,Zed_Zoner,1-555-0000,9600,CM", "", "; Net 10",
                                      "Host,10,Net_10,Harbour,Hal_Port,1-555-1000,9600,CM"};
    lines.insert(lines.end(), net10.begin(), net10.end());
    lines.insert(lines.end(), {";", "Region,40,Region_40,Eastfield,Ray_Gion,1-555-4000,9600,CM", "; Net 20",
                               "Host,20,Net_20,Eastfield,Jan_East,1-555-2000,9600,CM"});
    lines.insert(lines.end(), net20.begin(), net20.end());
    lines.insert(lines.end(), {"; Net 1337", "Host,1337,Net_1337,Millbrook,Ann_Harrow,1-555-1337,9600,CM"});
    lines.insert(lines.end(), net1337.begin(), net1337.end());
    return crlf(lines);
  };
  const std::string dock = ",1,Dock_BBS,Harbour,Ida_Dock,1-555-1001,9600,CM";
  const std::string east = ",1,East_BBS,Eastfield,Kit_East,1-555-2001,9600,CM";
  const std::string mill = ",1,First_BBS,Millbrook,Bo_Tanner,1-555-0001,9600,CM";
  ScratchDir dir;
  writeBytes(dir.file("MAKENL.CTL"), control({dock}, {east}, {mill}));
  struct Net {
    std::string net;
    std::vector<std::string> built;  // the first week's report
    std::vector<std::string> changes;  // the second week's node lines
  };
  const std::vector<Net> nets = {
      {"10",
       {"10/0 Hal Port, Harbour added to database", "10/1 Ida Dock, Harbour added to database"},
       {"10/1 Lou Dock, Harbour sysop name has changed from Ida Dock"}},
      {"20",
       {"20/0 Jan East, Eastfield added to database", "20/1 Kit East, Eastfield added to database"},
       {"20/2 Max Newby, Eastfield is a new node."}},
      {"1337",
       {"1337/0 Ann Harrow, Millbrook added to database", "1337/1 Bo Tanner, Millbrook added to database"},
       {"1337/1 Bo Tanner, Millbrook marked DOWN"}},
  };
  for (const Net& net : nets) {
    SCOPED_TRACE("net " + net.net + ", first week");
    RunResult run = runNetdelt(dir.path, {"MAKENL", "D" + net.net + ".dat", "O" + net.net + ".txt", "4:" + net.net});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readBytes(dir.file(net.net + ".txt")), crlf(net.built));
    EXPECT_EQ(readBytes(dir.file(net.net + ".dat")).size(), 150u);
  }
  writeBytes(dir.file("MAKENL.CTL"),
             control({",1,Dock_BBS,Harbour,Lou_Dock,1-555-1001,9600,CM"},
                     {east, ",2,New_BBS,Eastfield,Max_Newby,1-555-2002,9600,CM"},
                     {"Down,1,First_BBS,Millbrook,Bo_Tanner,1-555-0001,9600,CM"}));
  for (const Net& net : nets) {
    SCOPED_TRACE("net " + net.net + ", second week");
    RunResult run = runNetdelt(dir.path, {"MAKENL", "D" + net.net + ".dat", "O" + net.net + ".txt", "4:" + net.net});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(withoutTitleDate(readBytes(dir.file(net.net + ".txt"))),
              reportHeaderLines("4", net.net) + crlf(net.changes));
  }
  // Each net's data file before its second run is kept as its backup.
  EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{"10.dat", "10.dat.bak", "10.txt", "1337.dat",
                                                           "1337.dat.bak", "1337.txt", "20.dat", "20.dat.bak",
                                                           "20.txt", "MAKENL.CTL"}));
}

}  // namespace
