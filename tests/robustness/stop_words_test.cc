// The words after a stop: an archive taken for the nodelist is named by its kind, and a control
// byte in a name the user typed (a CR from a DOS batch file, say) never breaks the "netdelt: "
// line, which scripts read as one line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "nodelist/check_number.h"
#include "robustness/small_net.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

TEST(StopWords, EveryArchiveKindIsNamed) {
  struct Case {
    std::string head;   // the archive's first bytes
    std::string words;  // after "netdelt: "
  };
  const std::string noZone = "NODELIST.Z01 has no line \"Zone,2,\": check the zone of 2:100, or whether this is the "
                             "whole nodelist";
  const std::vector<Case> cases = {
      {std::string("PK\x03\x04", 4), "NODELIST.Z01 is a zip archive, not a nodelist: unpack it"},
      {"Rar!\x1a\x07", "NODELIST.Z01 is a RAR archive, not a nodelist: unpack it"},
      {"7z\xbc\xaf\x27\x1c", "NODELIST.Z01 is a 7-Zip archive, not a nodelist: unpack it"},
      {"\x1f\x8b\x08", "NODELIST.Z01 is compressed with gzip, not a nodelist: unpack it"},
      {"\x60\xea", "NODELIST.Z01 is an ARJ archive, not a nodelist: unpack it"},
      {std::string("\x21\x00-lh5-", 7), "NODELIST.Z01 is an LHA archive, not a nodelist: unpack it"},
      {"\x1a\x08", "NODELIST.Z01 is an ARC archive, not a nodelist: unpack it"},
      {"\x1a\x01", "NODELIST.Z01 is an ARC archive, not a nodelist: unpack it"},
      {"\x1a\x14", "NODELIST.Z01 is an ARC archive, not a nodelist: unpack it"},
      // Next to the marks, but none of them.
      {"\x1a\x15", noZone},
      {"-lh5-", noZone},
      {"Rar?", noZone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.head));
    ScratchDir directory;
    std::string bytes = c.head + std::string(64, '\0');
    writeBytes(directory.file("NODELIST.Z01"), bytes);
    RunResult run = runNetdelt(directory.path, {"2:100"});
    EXPECT_EQ(expectFatalReport(run.err, "Error 62 seekSection\r\n"), c.words);
    EXPECT_EQ(run.status, 62);
    EXPECT_TRUE(readBytes(directory.file("NODELIST.Z01")) == bytes);
  }
}

TEST(StopWords, AControlByteInATypedNameStaysOnTheLine) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "Windows names hold no control bytes";
  const std::string list = nodelist({kNode1});
  struct Case {
    std::string what;
    std::vector<std::string> arguments;
    std::string report;
    std::string words;
    std::string folder = "";  // a directory of this name, where the data file is looked for
  };
  const std::vector<Case> cases = {
      {"a CR at the end of the net, as a DOS batch file leaves it",
       {"2:100\r"},
       "Error 62 seekSection\r\n",
       "NODELIST.001 has no line \"Host,100\\x0D,\" after \"Zone,2,\": check the net of 2:100\\x0D"},
      {"a CR LF inside the net",
       {"2:10\r\n0"},
       "Error 62 seekSection\r\n",
       "NODELIST.001 has no line \"Host,10\\x0D\\x0A0,\" after \"Zone,2,\": check the net of 2:10\\x0D\\x0A0"},
      {"a CR in the data file's name",
       {"Dnet\r.dat", "2:100"},
       "Error 75 openDataFile\r\n",
       "the data file net\\x0D.dat is not a plain file that may be written (a device, a pipe, a directory, a "
       "read-only file): name a data file with D",
       "net\r.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), list);
    if (!c.folder.empty()) std::filesystem::create_directory(directory.file(c.folder));
    RunResult run = runNetdelt(directory.path, c.arguments);
    // One Error line, then one line of words that ends with the only CR LF after it.
    EXPECT_EQ(expectFatalReport(run.err, c.report), c.words);
    std::string words = run.err.substr(c.report.size());
    EXPECT_EQ(words.find('\r'), words.size() - 2) << testing::PrintToString(words);
  }
}

// A whole list of zone 2 (nets 100 and 200) and zone 3, its first line stating its true
// check number, closed by a comment and a Ctrl-Z as lists are.
std::string wholeList() {
  const std::vector<std::string> lines = {
      kZone, kHost, kNode1, kNode2, ";", "Region,24,Region_24,Delta,Dee_Region,2-24-555-0000,9600,CM",
      "Host,200,Net_200,Delta,Eve_Host,2-200-555-0200,9600,CM", ",1,Delta_BBS,Delta,Fay_One,2-200-555-0201,9600,CM",
      ";", "Zone,3,Zone_Three,Far,Gil_Zoner,3-300-555-0000,9600,CM",
      "Region,25,Region_25,Far,Hal_Region,3-25-555-0000,9600,CM",
      "Host,300,Net_300,Far,Ida_Host,3-300-555-0300,9600,CM",
      ";S End of list"};
  std::string body = crlf(lines);
  std::string number = std::to_string(crc16(0, body));
  number.insert(0, 5 - number.size(), '0');
  return ";A Invented Nodelist for Friday, January 8, 2027 -- Day number 008 : " + number + "\r\n" + body + "\x1a";
}

// The bytes of `list` before its first `text`.
std::string before(const std::string& list, const std::string& text) { return list.substr(0, list.find(text)); }

// A download cut short, or padded out with NULs, is named as such: its net or zone is not to
// blame. A whole list, or one that states no check number, keeps the words it had.
TEST(StopWords, AListCutShortOrPaddedIsNamedSo) {
  const std::string list = wholeList();
  const std::string cutBeforeNet200 = before(list, "Host,200");
  const std::string cutBeforeZone3 = before(list, "Zone,3");
  const std::string cutInNode1 = before(list, kNode1) + kNode1.substr(0, 12);
  auto cutOrPadded = [](const std::string& sought) {
    return "NODELIST.001 ended before a line \"" + sought + "\", with no end-of-file mark, and its lines do not give "
           "the check number its first line states: it is cut short or padded out; fetch it again";
  };
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> arguments;
    std::string report;
    std::string words;
  };
  const std::vector<Case> cases = {
      {"cut before the net", cutBeforeNet200, {"2:200"}, "Error 62 seekSection\r\n", cutOrPadded("Host,200,")},
      {"cut before the zone", cutBeforeZone3, {"3:300"}, "Error 62 seekSection\r\n", cutOrPadded("Zone,3,")},
      {"padded with NULs to its size", cutBeforeNet200 + std::string(list.size() - cutBeforeNet200.size(), '\0'),
       {"2:200"}, "Error 62 seekSection\r\n", cutOrPadded("Host,200,")},
      {"cut inside the net's last line", cutInNode1, {"2:100"}, "Error 5 parseEntryNames\r\n",
       "line 4 of NODELIST.001, inside net 2:100, lacks its commas and is the last line, with no line end after it "
       "(\",1,Bay_Point\"): NODELIST.001 is cut short; fetch it again"},
      {"cut inside the net's last line, before its second comma", before(list, kNode1) + ",1", {"2:100"},
       "Error 5 parseEntryHead\r\n",
       "line 4 of NODELIST.001, inside net 2:100, lacks its commas and is the last line, with no line end after it "
       "(\",1\"): NODELIST.001 is cut short; fetch it again"},
      // What does not change.
      {"a whole list without the net", list, {"2:201"}, "Error 62 seekSection\r\n",
       "net 201 is not in zone 2 of NODELIST.001 (the next zone, line 11, begins before any \"Host,201,\" line)"},
      {"a whole list without the zone", list, {"4:100"}, "Error 62 seekSection\r\n",
       "NODELIST.001 has no line \"Zone,4,\": check the zone of 4:100, or whether this is the whole nodelist"},
      {"a whole list without its Ctrl-Z", list.substr(0, list.size() - 1), {"3:301"}, "Error 62 seekSection\r\n",
       "NODELIST.001 has no line \"Host,301,\" after \"Zone,3,\": check the net of 3:301"},
      {"a cut list that states no check number", ";A Invented\r\n" + cutBeforeNet200.substr(list.find('\n') + 1),
       {"2:200"}, "Error 62 seekSection\r\n",
       "NODELIST.001 has no line \"Host,200,\" after \"Zone,2,\": check the net of 2:200"},
      {"a line without commas, ended", before(list, kNode1) + ",1,Bay_Point\r\n", {"2:100"},
       "Error 5 parseEntryNames\r\n",
       "line 4 of NODELIST.001, inside net 2:100, has fewer than five commas: \",1,Bay_Point\""},
      {"a line without commas before the last", before(list, kNode1) + ",1,Bay_Point\r\n" + kNode2, {"2:100"},
       "Error 5 parseEntryNames\r\n",
       "line 4 of NODELIST.001, inside net 2:100, has fewer than five commas: \",1,Bay_Point\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), c.bytes);
    RunResult run = runNetdelt(directory.path, c.arguments);
    EXPECT_EQ(expectFatalReport(run.err, c.report), c.words);
    EXPECT_EQ(run.status, std::stoi(c.report.substr(6)));
    EXPECT_TRUE(readBytes(directory.file("NODELIST.001")) == c.bytes);
  }
}

// A Region's number is no net's: the words say so, and only for a Region line of the zone.
TEST(StopWords, ARegionIsNamedAsARegion) {
  const std::string list = wholeList();
  struct Case {
    const char* what;
    std::string bytes;
    std::string net;
    std::string words;
  };
  const std::vector<Case> cases = {
      {"a region of a zone that another follows", list, "2:24",
       "2:24 is a region of NODELIST.001 (line 7 begins \"Region,24,\"), not a net: netdelt follows one net, so "
       "name one of its nets"},
      {"a region of the last zone", list, "3:25",
       "3:25 is a region of NODELIST.001 (line 12 begins \"Region,25,\"), not a net: netdelt follows one net, so "
       "name one of its nets"},
      {"a region of another zone", list, "2:25",
       "net 25 is not in zone 2 of NODELIST.001 (the next zone, line 11, begins before any \"Host,25,\" line)"},
      {"a region of another zone, after the last", list, "3:24",
       "NODELIST.001 has no line \"Host,24,\" after \"Zone,3,\": check the net of 3:24"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), c.bytes);
    RunResult run = runNetdelt(directory.path, {c.net});
    EXPECT_EQ(expectFatalReport(run.err, "Error 62 seekSection\r\n"), c.words);
    EXPECT_EQ(run.status, 62);
  }
}

// A run as a user who may not write the net's files: the words name the file's owner, or the
// directory's where the file was to be made. Needs root, to start the run as another user.
TEST(StopWords, APermissionRefusedNamesTheOwner) {
  if (geteuid() != 0 || getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "needs root to run as nobody";
  const std::vector<std::string> asNobody = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  enum class DataFile { None, Roots, Anyones };
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    DataFile dataFile;
    std::string report;
    std::string words;
  };
  const std::string directoryRefused =
      " is refused: the current directory belongs to root; run netdelt as root, or let this user write there";
  const std::vector<Case> cases = {
      {"the data file is root's", {"2:100"}, DataFile::Roots, "Error 75 openDataFile\r\n",
       "permission to open netdelt.dat is refused: it belongs to root; run netdelt as root, or give this user "
       "access to it"},
      {"the directory is root's", {"2:100"}, DataFile::None, "Error 75 openDataFile\r\n",
       "permission to create netdelt.dat" + directoryRefused},
      {"the report's copy in root's directory", {"2:100"}, DataFile::Anyones, "Error 75 openReport\r\n",
       "permission to create netdelt.$$o" + directoryRefused},
      {"the control file's copy in root's directory", {"MAKENL", "2:100"}, DataFile::Anyones,
       "Error 75 convertMakenlControl\r\n", "permission to create netdelt.$$$" + directoryRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir directory;
    std::filesystem::permissions(directory.path, std::filesystem::perms(0755));
    writeBytes(directory.file("NODELIST.001"), nodelist({kNode1}));
    writeBytes(directory.file("MAKENL.CTL"), crlf({kHost, kNode1}));
    if (c.dataFile != DataFile::None) writeBytes(directory.file("netdelt.dat"), kStored);
    if (c.dataFile == DataFile::Anyones) {
      std::filesystem::permissions(directory.file("netdelt.dat"), std::filesystem::perms(0666));
    }
    RunResult run = runNetdeltUnder(asNobody, directory.path, c.arguments);
    EXPECT_EQ(expectFatalReport(run.err, c.report), c.words);
    EXPECT_EQ(run.status, 75);
  }
}

}  // namespace
