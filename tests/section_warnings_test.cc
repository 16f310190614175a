// Warnings where the list runs on: a section that takes in another net's lines because no ";"
// ended it, and a data file that seems to be another net's. Each is one `netdelt: ` line on
// standard error; the report, the data file and the exit status are what they would be
// without it.
#include <gtest/gtest.h>

#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

const std::string kZone = "Zone,9,Zone_Nine,Somewhere,Zed_Zoner,000-0000,9600,CM";
const std::string kHost = "Host,123,Net_123,Millbrook,Ann_Harrow,1-555-0100,9600,CM";
const std::string kNode = ",1,First_BBS,Eastfield,Bo_Tanner,1-555-0101,9600,CM";

TEST(SectionWarningsEndToEnd, ALineThatBeginsAnotherNetInsideTheSectionIsNamedOnce) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // after the Host line, up to the ";"
    std::string warning;             // empty: none
  };
  const std::string host124 = "Host,124,Net_124,Farfield,Dee_Other,1-555-0200,9600,CM";
  const std::vector<Case> cases = {
      {"the next net's Host line", {kNode, host124, ",1,x,Farfield,Eve_Far,1"},
       "line 4 of NODELIST.001, inside net 9:123, begins another net or region (\"Host,124,Net_124,Farfield,"
       "Dee_Other,1-555-0200,9600,CM\"): no \";\" line ends net 123 before it, so its nodes are read as net 123's"},
      {"a second one is not named again", {kNode, host124, "HOST,125,x,Y,Z,", ",1,x,Farfield,Eve_Far,1"},
       "line 4 of NODELIST.001, inside net 9:123, begins another net or region (\"Host,124,Net_124,Farfield,"
       "Dee_Other,1-555-0200,9600,CM\"): no \";\" line ends net 123 before it, so its nodes are read as net 123's"},
      {"a Region line", {"Region,10,Big_Region,Y,Z,1", kNode},
       "line 3 of NODELIST.001, inside net 9:123, begins another net or region (\"Region,10,Big_Region,Y,Z,1\"): "
       "no \";\" line ends net 123 before it, so its nodes are read as net 123's"},
      {"a Zone line in small letters", {kNode, "zone,10,Ten,Y,Z,1"},
       "line 4 of NODELIST.001, inside net 9:123, begins another net or region (\"zone,10,Ten,Y,Z,1\"): no \";\" "
       "line ends net 123 before it, so its nodes are read as net 123's"},
      {"hubs and comments are the net's own", {"Hub,10,x,Y,Z,1", ";S Hosts below", kNode}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> lines = {kZone, kHost};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    lines.push_back(";");
    std::string expected = c.warning.empty() ? "" : "netdelt: " + c.warning + "\r\n";
    ScratchDir dir;
    writeBytes(dir.file("NODELIST.001"), crlf(lines));
    RunResult build = runNetdelt(dir.path, {"9:123"});
    EXPECT_EQ(build.status, 0);
    EXPECT_EQ(build.err, expected);
    std::string stored = readBytes(dir.file("netdelt.dat"));
    std::size_t entries = 1;
    for (const std::string& line : c.lines) entries += line[0] == ';' ? 0 : 1;
    EXPECT_EQ(stored.size(), 75 * entries);
    RunResult comparison = runNetdelt(dir.path, {"9:123"});
    EXPECT_EQ(comparison.status, 0);
    EXPECT_EQ(comparison.err, expected);
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), stored);
  }
}

// A control file's copy has no ";" lines: the next net's Host line ends the section, and is
// no stray line to warn of.
TEST(SectionWarningsEndToEnd, AMakenlSectionEndsBeforeTheNextNet) {
  ScratchDir dir;
  writeBytes(dir.file("MAKENL.CTL"), crlf({"; control", kHost, kNode, "Host,124,x,Farfield,Dee,1"}));
  RunResult run = runNetdelt(dir.path, {"MAKENL", "9:123"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readBytes(dir.file("netdelt.dat")).size(), 2u * 75u);
}

// A data file and a section of two nets (a net number typed one digit off): most records gone
// and most entries new, or most of the nodes found by number under a new sysop. The warning says
// how to undo the run with the backup it kept; nothing else changes.
TEST(SectionWarningsEndToEnd, ADataFileThatSeemsAnotherNetsIsNamedWithItsBackup) {
  // The Host's record and nodes 1..`records`-1, each under the sysop Old.
  auto database = [](int records) {
    std::string bytes = recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook");
    for (int node = 1; node < records; ++node)
      bytes += recordBytes(NodeStatus::Listed, static_cast<std::int16_t>(node), "Old", "Town");
    return bytes;
  };
  // The Host line, then nodes from `firstNew` on, the first `renamed` of them under a new sysop.
  auto section = [](int entries, int firstNew, int renamed) {
    std::vector<std::string> lines = {kHost};
    for (int node = firstNew; node < firstNew + entries - 1; ++node) {
      std::string sysop = node - firstNew < renamed ? "New_Sysop" : "Old";
      lines.push_back("," + std::to_string(node) + ",x,Town," + sysop + ",1");
    }
    return lines;
  };
  auto undo = [](const std::string& signs) {
    return "netdelt: " + signs + ": if 9:123 is not the net of netdelt.dat, copy netdelt.dat.bak over netdelt.dat\r\n";
  };
  struct Case {
    const char* what;
    int records, entries, firstNew, renamed;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {"another net", 12, 11, 100, 10,
       undo("11 of the 12 records of netdelt.dat disappeared and 10 of the 11 entries are new")},
      {"half gone is not more than half", 10, 10, 6, 0, ""},
      {"a net of three records", 3, 3, 100, 2,
       undo("2 of the 3 records of netdelt.dat disappeared and 2 of the 3 entries are new")},
      {"a net of two records", 2, 2, 100, 1, ""},
      {"most gone, but few new: a net that lost most of its nodes", 12, 2, 1, 0, ""},
      // Most records gone with no entry new: the first rule needs both halves.
      {"most gone, none new", 30, 10, 1, 0, ""},
      {"most found under a new sysop", 7, 7, 1, 4,
       undo("4 of the 7 records of netdelt.dat that the section matched by number have a new sysop name")},
      {"half under a new sysop is not more than half", 7, 7, 1, 3, ""},
      {"two new sysops are too few", 3, 3, 1, 2, ""},
      {"three new sysops of three", 4, 4, 1, 3,
       undo("3 of the 4 records of netdelt.dat that the section matched by number have a new sysop name")},
  };
  for (bool makenl : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (makenl ? ", MAKENL mode" : ""));
      ScratchDir dir;
      std::vector<std::string> lines = section(c.entries, c.firstNew, c.renamed);
      if (makenl) {
        writeBytes(dir.file("MAKENL.CTL"), crlf(lines));
      } else {
        lines.insert(lines.begin(), kZone);
        lines.push_back(";");
        writeBytes(dir.file("NODELIST.001"), crlf(lines));
      }
      writeBytes(dir.file("netdelt.dat"), database(c.records));
      RunResult run = runNetdelt(dir.path, makenl ? std::vector<std::string>{"MAKENL", "9:123"}
                                                  : std::vector<std::string>{"9:123"});
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, c.warning);
      // The run did what it would do without the warning: the section's nodes are the database,
      // and the backup it names is the database before the run.
      EXPECT_EQ(readBytes(dir.file("netdelt.dat")).size(), 75u * static_cast<std::size_t>(c.entries));
      EXPECT_EQ(readBytes(dir.file("netdelt.dat.bak")), database(c.records));
    }
  }
}

}  // namespace
