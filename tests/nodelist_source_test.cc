// The nodelist source end to end: the MAKENL.CTL conversion and the positioning on the net's
// Host line in both modes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include "base/temporary_file.h"
#include "nodelist/makenl_control.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// Converts `control` in a scratch directory and gives the temporary file, read before the run
// would remove it again (a run never leaves it behind).
std::string converted(const std::string& control) {
  ScratchDir dir;
  writeBytes(dir.file("MAKENL.CTL"), control);
  writeBytes(dir.file("netdelt.$$$"), std::string(500, 'o'));
  std::string copy;
  {
    CurrentDirectory inside(dir.path);
    TemporaryName made;
    convertMakenlControl("MAKENL.CTL", made);
    EXPECT_EQ(made.name, "netdelt.$$$");
    copy = readBytes("netdelt.$$$");
  }
  EXPECT_EQ(readBytes(dir.file("MAKENL.CTL")), control);
  EXPECT_FALSE(pathExists(dir.file("netdelt.$$$")));
  return copy;
}

// MAKENL mode ended by a missing zone:net: the conversion is made and removed again.
TEST(MakenlConversionEndToEnd, ARunThatEndsEarlyLeavesNoCopy) {
  ScratchDir dir;
  writeBytes(dir.file("MAKENL.CTL"), crlf({"Host,275,Net_275,Glen_Ridge,Vi_Nash,1-555-0100,9600,CM"}));
  RunResult run = runNetdelt(dir.path, {"MAKENL"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{"MAKENL.CTL"}));
}

TEST(MakenlConversionEndToEnd, CopiesDataLinesAndEndsWithASemicolonLine) {
  struct Case {
    std::string control;
    std::string copy;
  };
  const std::string host = "Host,275,Net_275,Glen_Ridge,Vi_Nash,1-555-0100,9600,CM";
  const std::vector<Case> cases = {
      {crlf({"Statement 1", ";S comment", "", "  ;x", host}), crlf({"Statement 1", "  ;x", host, ";"})},
      {"", crlf({";"})},
      {crlf({";A", ";", ";;"}), crlf({";"})},
      {"last line\r\nno end", crlf({"last line", "no end", ";"})},
      {"one\r\ntwo\x1athree\r\nfour\r\n", crlf({"one", "two", ";"})},
      {"a\nb\nc\n", crlf({"a", "b", "c", ";"})},
      {";a\nb\n", crlf({"b", ";"})},
      {"a\r\n\nb\n\n;c\n", crlf({"a", "b", ";"})},
      {"   \r\n\tx\r", crlf({"   ", "\tx", ";"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.control));
    EXPECT_EQ(converted(c.control), c.copy);
  }
}

const std::string kNodelist = crlf({
    ";A Nodelist of zone 9 and zone 10",
    "Zone,9,Zone_Nine,Somewhere,Zed_Zoner,000-0000,9600,CM",
    "Host,1230,Wrong_Net,X,X,1,1,1",
    ";",
    "Host,123,Net_123,Millbrook,Ann_Harrow,1-555-0100,9600,CM",
    ",1,First_BBS,Millbrook,Bo_Tanner,1-555-0101,9600,CM",
    ";",
    "Zone,10,Zone_Ten,Elsewhere,Zed_Zoner,000-0000,9600,CM",
    "HOST,77,Shouting,X,X,1,1,1",
    "Host,77,Net_77,Eastfield,Cy_Ward,1-555-0177,9600,CM",
    ";",
});

struct Positioning {
  std::vector<std::string> arguments;
  std::string file;  // NODELIST.001, or MAKENL.CTL
  std::string contents;
  std::string consoleAfterBanner;
  std::string report;  // what the first build reports: shows which Host line was found
  std::string err = "";
};

TEST(PositioningEndToEnd, FindsTheNetsHostLineInBothModes) {
  const std::vector<Positioning> cases = {
      {{"9:123"}, "NODELIST.001", kNodelist,
       "Processing nodelist . . .\r\n" +
           runConsole("Reading nodelist NODELIST.001 . . .", "NETDELT.DAT", "NETDELT.TXT", true),
       crlf({"123/0 Ann Harrow, Millbrook added to database", "123/1 Bo Tanner, Millbrook added to database"})},
      {{"10:77"}, "NODELIST.001", kNodelist,
       "Processing nodelist . . .\r\n" +
           runConsole("Reading nodelist NODELIST.001 . . .", "NETDELT.DAT", "NETDELT.TXT", true),
       crlf({"77/0 Cy Ward, Eastfield added to database"})},
      // The first Host line is the net's, whatever its number; another number is worth a word.
      {{"MAKENL", "9:123"}, "MAKENL.CTL", crlf({"; control", "Hub,5,x,y,z,", "Host,55,Net_55,Eastfield,Cy_Ward,1"}),
       "Processing MAKENL.CTL . . .\r\n" +
           runConsole("Reading nodelist  . . .", "NETDELT.DAT", "NETDELT.TXT", true),
       crlf({"123/0 Cy Ward, Eastfield added to database"}),
       "netdelt: the Host line of MAKENL.CTL is net 55's, not net 123's of 9:123: its nodes are read as net "
       "123's\r\n"},
      {{"MAKENL", "9:55"}, "MAKENL.CTL", crlf({"Host,55,Net_55,Eastfield,Cy_Ward,1"}),
       "Processing MAKENL.CTL . . .\r\n" +
           runConsole("Reading nodelist  . . .", "NETDELT.DAT", "NETDELT.TXT", true),
       crlf({"55/0 Cy Ward, Eastfield added to database"})},
  };
  for (const Positioning& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ScratchDir dir;
    writeBytes(dir.file(c.file), c.contents);
    RunResult run = runNetdelt(dir.path, c.arguments);
    EXPECT_EQ(run.out, bannerText() + c.consoleAfterBanner);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readBytes(dir.file("netdelt.txt")), c.report);
  }
}

TEST(PositioningEndToEnd, AKeyTheSourceLacksIsErrorSixtyTwo) {
  const std::string reading = "Reading nodelist NODELIST.001 . . .\r\n";
  const std::vector<Positioning> cases = {
      {{"11:123"}, "NODELIST.001", kNodelist, "", ""},
      {{"09:123"}, "NODELIST.001", kNodelist, "", ""},
      {{"9:12"}, "NODELIST.001", kNodelist, reading, ""},
      {{"10:78"}, "NODELIST.001", kNodelist, reading, ""},
      // A net missing from its zone is not taken from the next zone.
      {{"9:77"}, "NODELIST.001", kNodelist, reading, ""},
      // A second Zone line of the same zone ends the search too.
      {{"9:55"}, "NODELIST.001", crlf({"Zone,9,a", "Host,1,x,y,z,", ";", "Zone,9,again", "Host,55,x,y,z,", ";"}),
       reading, ""},
      // A segment file of one net holds no Zone line.
      {{"9:123"}, "NODELIST.001", crlf({"Host,123,a,b,c,", ";"}), "", ""},
      // A Ctrl-Z hides the rest of the file.
      {{"9:123"}, "NODELIST.001", "Zone,9,z\r\n\x1aHost,123,a,b,c,\r\n;\r\n", reading, ""},
      {{"MAKENL", "9:123"}, "MAKENL.CTL", crlf({"host,5,x,y,z,", "HOST,6,x,y,z,"}), "", ""},
  };
  for (const Positioning& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments) + " " + testing::PrintToString(c.contents));
    ScratchDir dir;
    writeBytes(dir.file(c.file), c.contents);
    RunResult run = runNetdelt(dir.path, c.arguments);
    bool makenl = c.file == "MAKENL.CTL";
    std::string console = makenl ? "Processing MAKENL.CTL . . .\r\nReading nodelist  . . .\r\n"
                                 : "Processing nodelist . . .\r\n" + c.consoleAfterBanner;
    EXPECT_EQ(run.out, bannerText() + console);
    expectFatalReport(run.err, "Error 62 seekSection\r\n");
    EXPECT_EQ(run.status, 62);
    // Neither the data file nor the report has been opened; MAKENL mode's copy is gone again.
    EXPECT_EQ(listNames(dir.path), std::vector<std::string>{c.file});
  }
}

}  // namespace

namespace {

// An old edition or an archive left beside the new one is named. Two alike of the same time
// are told apart by their names.
TEST(NodelistSourceEndToEnd, SeveralMatchesAreNamedOnStandardError) {
  ScratchDir dir;
  const std::string edition = crlf({"Zone,9,z", "Host,123,Net,Millbrook,Ann_Harrow,1", ";"});
  writeBytes(dir.file("NODELIST.001"), edition);
  writeBytes(dir.file("NODELIST.Z08"), edition);
  struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, dir.file("NODELIST.001").c_str(), times, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, dir.file("NODELIST.Z08").c_str(), times, 0), 0);
  RunResult run = runNetdelt(dir.path, {"9:123"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Reading nodelist NODELIST.001 . . .\r\n"), std::string::npos);
  EXPECT_EQ(run.err, "netdelt: 2 files match NODELIST.*: NODELIST.001, NODELIST.Z08; reading NODELIST.001, of the "
                     "same time as NODELIST.Z08, the first by name\r\n");
}

}  // namespace
