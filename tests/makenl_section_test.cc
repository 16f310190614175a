// MAKENL mode reads the net asked for and only it: a zone coordinator's control file holds the
// Host lines of several nets, and its copy has lost the comment and ";" lines between them.
#include <gtest/gtest.h>

#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// Three nets of zone 1337 and a fourth Host line written in small letters; the copy keeps none
// of the comment lines that part them.
const std::string kZoneControl = crlf({
    "; Control file of zone 1337",
    "MAKE COMPOSITE 1337",
    "Zone,1337,Zone_1337,Midtown,Zed_Zoner,1-555-0000",
    "; Net 1",
    "Host,1,Net_1,Northby,Ann_One,1-555-0001",
    ",100,Alpha,Northby,Bob_Alder,1-555-0100",
    "Hub,200,Hub_200,Northby,Cy_Hubbard,1-555-0200",
    ";",
    "Host,2,Net_2,Southby,Dee_Two,1-555-0002",
    ",100,Beta,Southby,Eve_Birch,1-555-0101",
    "REGION,13,Region_13,Eastby,Fay_Region,1-555-0013",
    "Host,3,Net_3,Eastby,Gus_Three,1-555-0003",
    ",100,Gamma,Eastby,Hal_Cedar,1-555-0102",
    "host,4,Net_4,Westby,Ida_Four,1-555-0004",
    ",100,Delta,Westby,Jo_Dogwood,1-555-0103",
});

struct NetCase {
  std::string net;
  std::vector<std::string> report;  // of the first build
  std::string err;
};

TEST(MakenlSectionEndToEnd, AZonesControlFileGivesEachNetItsOwnNodes) {
  const std::vector<NetCase> cases = {
      {"1337:1",
       {"1/0 Ann One, Northby added to database", "1/100 Bob Alder, Northby added to database",
        "1/200 Cy Hubbard, Northby added to database"},
       ""},
      // Ends before the REGION line, in capitals.
      {"1337:2", {"2/0 Dee Two, Southby added to database", "2/100 Eve Birch, Southby added to database"}, ""},
      // Ends before a Host line in small letters.
      {"1337:3", {"3/0 Gus Three, Eastby added to database", "3/100 Hal Cedar, Eastby added to database"}, ""},
      // "host,4," is not "Host,4,": no line is net 4's, so the first Host line is read, as it
      // always was, with its warning.
      {"1337:4",
       {"4/0 Ann One, Northby added to database", "4/100 Bob Alder, Northby added to database",
        "4/200 Cy Hubbard, Northby added to database"},
       "netdelt: the Host line of MAKENL.CTL is net 1's, not net 4's of 1337:4: its nodes are read as net 4's\r\n"},
  };
  for (const NetCase& c : cases) {
    SCOPED_TRACE(c.net);
    ScratchDir dir;
    writeBytes(dir.file("MAKENL.CTL"), kZoneControl);
    RunResult build = runNetdelt(dir.path, {"MAKENL", c.net});
    EXPECT_EQ(build.status, 0);
    EXPECT_EQ(build.err, c.err);
    EXPECT_EQ(readBytes(dir.file("netdelt.txt")), crlf(c.report));
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")).size(), 75 * c.report.size());

    // The comparison run reads the same section: nothing has changed.
    RunResult compare = runNetdelt(dir.path, {"MAKENL", c.net});
    EXPECT_EQ(compare.status, 0);
    EXPECT_EQ(compare.err, c.err);
    std::string net = c.net.substr(c.net.find(':') + 1);
    EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))), noChangesReport("1337", net));
    EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{"MAKENL.CTL", "netdelt.dat", "netdelt.txt"}));
  }
}

// What stays as it was: a net's own control file whose one Host line carries another number
// is read whole, with the warning; and in nodelist mode only a ";" line ends a net, so the
// next net's lines are read too, with the warning of the line that begins it.
TEST(MakenlSectionEndToEnd, ANetsOwnControlFileAndTheNodelistAreReadAsBefore) {
  const std::string control = crlf({"; Net 123", "Host,124,Net,Millbrook,Ann_Harrow,1", ",1,Bbs,Eastfield,Bo_Tanner,1",
                                    ",2,Bbs,Westbury,Cy_Ward,1"});
  const std::string nodelist = crlf({"Zone,9,z", "Host,123,Net,Millbrook,Ann_Harrow,1", ",1,Bbs,Eastfield,Bo_Tanner,1",
                                     "Host,124,Net,Farfield,Dee_Fox,1", ",2,Bbs,Westbury,Cy_Ward,1", ";"});
  const std::vector<std::string> report = {"123/0 Ann Harrow, Millbrook added to database",
                                           "123/1 Bo Tanner, Eastfield added to database",
                                           "123/2 Cy Ward, Westbury added to database"};
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::vector<std::string> report;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"a net's own control file",
       {"MAKENL", "9:123"},
       report,
       "netdelt: the Host line of MAKENL.CTL is net 124's, not net 123's of 9:123: its nodes are read as net "
       "123's\r\n"},
      {"a nodelist of two nets without a \";\" between them",
       {"9:123"},
       {"123/0 Ann Harrow, Millbrook added to database", "123/1 Bo Tanner, Eastfield added to database",
        "123/0 Dee Fox, Farfield added to database", "123/2 Cy Ward, Westbury added to database"},
       "netdelt: line 4 of NODELIST.001, inside net 9:123, begins another net or region (\"Host,124,Net,Farfield,"
       "Dee_Fox,1\"): no \";\" line ends net 123 before it, so its nodes are read as net 123's\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeBytes(dir.file("MAKENL.CTL"), control);
    writeBytes(dir.file("NODELIST.001"), nodelist);
    RunResult build = runNetdelt(dir.path, c.arguments);
    EXPECT_EQ(build.status, 0);
    EXPECT_EQ(build.err, c.err);
    EXPECT_EQ(readBytes(dir.file("netdelt.txt")), crlf(c.report));
    RunResult compare = runNetdelt(dir.path, c.arguments);
    EXPECT_EQ(compare.status, 0);
    EXPECT_EQ(compare.err, c.err);
    EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))), noChangesReport("9", "123"));
  }
}

}  // namespace
