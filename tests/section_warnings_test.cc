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

TEST(SectionWarningsEndToEnd, AMakenlSectionBeginsTheNetOnce) {
  ScratchDir dir;
  writeBytes(dir.file("MAKENL.CTL"), crlf({"; control", kHost, kNode, "Host,124,x,Farfield,Dee,1"}));
  RunResult run = runNetdelt(dir.path, {"MAKENL", "9:123"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "netdelt: a line of MAKENL.CTL, inside net 9:123, begins another net or region (\"Host,124,x,Farfield,"
            "Dee,1\"): no \";\" line ends net 123 before it, so its nodes are read as net 123's\r\n");
}

// Most records gone and most entries new: the data file and the section are of two nets.
TEST(SectionWarningsEndToEnd, ADataFileThatSeemsAnotherNetsIsNamed) {
  // Records of nodes 1..`records`-1 beside the Host, and a section of nodes from `firstNew` on.
  auto database = [](int records) {
    std::string bytes = recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook");
    for (int node = 1; node < records; ++node)
      bytes += recordBytes(NodeStatus::Listed, static_cast<std::int16_t>(node), "Old", "Town");
    return bytes;
  };
  auto section = [](int entries, int firstNew) {
    std::vector<std::string> lines = {kZone, kHost};
    for (int node = firstNew; node < firstNew + entries - 1; ++node) {
      lines.push_back("," + std::to_string(node) + ",x,New_Town,New_Sysop,1");
    }
    lines.push_back(";");
    return crlf(lines);
  };
  struct Case {
    const char* what;
    int records, entries, firstNew;
    std::string warning;
  };
  const std::vector<Case> cases = {
      {"another net", 12, 11, 100,
       "netdelt: 11 of the 12 records of netdelt.dat disappeared and 10 of the 11 entries are new: netdelt.dat may "
       "belong to another net than 9:123; check the D option\r\n"},
      {"half gone is not more than half", 10, 10, 6, ""},
      {"a small net", 9, 9, 100, ""},
      {"most gone, but few new", 12, 2, 100, ""},
      // Each rule alone: most records gone with no entry new, and a net of exactly the smallest size.
      {"most gone, none new", 30, 10, 1, ""},
      {"ten entries are a net", 12, 10, 100,
       "netdelt: 11 of the 12 records of netdelt.dat disappeared and 9 of the 10 entries are new: netdelt.dat may "
       "belong to another net than 9:123; check the D option\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeBytes(dir.file("NODELIST.001"), section(c.entries, c.firstNew));
    writeBytes(dir.file("netdelt.dat"), database(c.records));
    RunResult run = runNetdelt(dir.path, {"9:123"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, c.warning);
    // The run did what it would do without the warning: the section's nodes are the database.
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")).size(), 75u * static_cast<std::size_t>(c.entries));
  }
}

}  // namespace
