// A net followed week by week the way the lists arrive on a Linux system today: LF-only lines
// (unpacked with unzip -a), the net the last of its list, closed by comment lines and a Ctrl-Z,
// each edition carrying its check number, and last week's edition still in the directory when
// the new one arrives.
#include <gtest/gtest.h>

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

}  // namespace
