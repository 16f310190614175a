// The directory search and the data and report names, default or typed: DOS patterns, letter
// case, listing order.
#include <gtest/gtest.h>

#include <dirent.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "base/fatal_error.h"
#include "base/name_pattern.h"
#include "nodelist/file_search.h"
#include "support/expect_stop.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// The name and the extension each have to fit on their own: "nodelist.*" also takes "NODELIST",
// which has no extension, while "makenl.ctl" refuses "MAKENL" because its extension is spelled
// out. A second dot, as in "NODELIST.A.B", fits no row here, and neither does a name that starts
// with a dot.
TEST(FileSearch, MatchesNamePartAndExtensionApart) {
  struct Case {
    const char* pattern;
    const char* name;
    bool fits;
  };
  // A ? stands for exactly one character and a * for a run of them. "n?de*.1?3" fails on
  // "NDELIST.123" because ? takes the D and the pattern's d then meets E. "a*b*c" on "aXbYbZc" has
  // a b left over, which one of the stars has to take in. The rows with bytes above 127 show that
  // such bytes must be equal, while the letters around them may differ in case.
  const std::vector<Case> cases = {
      {"nodelist.*", "NODELIST.123", true},  {"nodelist.*", "NODELIST", true},
      {"nodelist.*", "nodelist.zip", true},  {"nodelist.*", "NODELISTS.123", false},
      {"nodelist.*", "NODELIS.123", false},  {"nodelist.*", "NODELIST.A.B", false},
      {"nodelist.*", ".NODELIST", false},    {".*", "NODELIST.123", false},
      {".*", ".hidden", false},              {"makenl.ctl", "MakeNL.Ctl", true},
      {"makenl.ctl", "MAKENL.CTLX", false},  {"makenl.ctl", "MAKENL", false},
      {"n?de*.1?3", "NODELIST.123", true},   {"n?de*.1?3", "NDELIST.123", false},
      {"*list.*", "NODELIST.001", true},     {"a*b*c", "aXbYbZc", true},
      {"\x81.txt", "\x9a.TXT", false},       {"\x81.txt", "\x81.TXT", true},
      {"nodelist", "NODELIST", true},        {"nodelist", "NODELIST.1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(fitsPattern(c.pattern, c.name), c.fits);
  }
}

// The names of `directory` in the order the system lists them.
std::vector<std::string> listingOrder(const std::string& directory) {
  // Left unsorted, because the order in which the system hands out the entries decides which of
  // several fitting files is taken. That order belongs to the file system, so the tests read it
  // here instead of writing it down.
  std::vector<std::string> names;
  DIR* dir = opendir(directory.c_str());
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// Ordinary files only (a link to one counts), hidden names never, the listing's first wins.
// Letter case does not count for the 26 ASCII letters, and counts for every other byte: each
// pair of one-byte names is the same name just when their capitals are.
TEST(FileSearch, FoldsEveryAsciiLetterAndNoOtherByte) {
  // The rule is written out by range, not left to toupper, whose answer may depend on the locale.
  // It works on int, so the bytes 128 to 255 stay positive: 'a' (97) becomes 65, 'z' (122) becomes
  // 90, and 200 stays 200.
  auto capital = [](int byte) { return byte >= 'a' && byte <= 'z' ? byte - 32 : byte; };
  for (int a = 1; a < 256; ++a) {
    for (int b = 1; b < 256; ++b) {
      std::string first(1, static_cast<char>(a)), second(1, static_cast<char>(b));
      // An assertion that ends the test at the first wrong pair: with 255 times 255 pairs, a
      // broken fold would otherwise print thousands of failures.
      ASSERT_EQ(sameNameIgnoringCase(first, second), capital(a) == capital(b)) << a << " and " << b;
    }
  }
  // The same fold seen through the pattern match, in the name and in the extension, and from
  // either side: for 'z', "nz.dz" has to fit "NZ.DZ" and the other way round.
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    std::string small = std::string("n") + letter + ".d" + letter;
    std::string capitals = std::string("N") + static_cast<char>(letter - 32) + ".D" + static_cast<char>(letter - 32);
    EXPECT_TRUE(fitsPattern(small, capitals)) << small;
    EXPECT_TRUE(fitsPattern(capitals, small)) << small;
  }
}

TEST(FileSearchOnPosix, TakesTheFirstOrdinaryFileInListingOrder) {
  ScratchDir dir;
  // All five fit "nodelist.*", in mixed letter case and one without an extension, so that only the
  // listing order can choose between them.
  for (const char* name : {"NODELIST.ZIP", "nodelist.123", "Nodelist", "NODELIST.A07", "NODELIST.Q"}) {
    writeBytes(dir.file(name), "x");
  }
  mkdir(dir.file("NODELIST.DIR").c_str(), 0755);
  writeBytes(dir.file("target"), "x");
  // NODELIST.LNK leads to a plain file and may be chosen like one. NODELIST.BAD leads nowhere and
  // must be passed over, as must the directory. "target" itself does not fit the pattern.
  symlink("target", dir.file("NODELIST.LNK").c_str());
  symlink("missing", dir.file("NODELIST.BAD").c_str());

  // The expected answer comes from the real listing: the first name left once the directory, the
  // dead link and the link's target are taken out. Six names can win, the five files and
  // NODELIST.LNK.
  std::string expected;
  for (const std::string& name : listingOrder(dir.path)) {
    if (name != "NODELIST.DIR" && name != "NODELIST.BAD" && name != "target") {
      expected = name;
      break;
    }
  }
  ASSERT_FALSE(expected.empty());
  // A pattern without a directory is looked for in the working directory, which belongs to the
  // whole test process. Both searches are therefore made and the old directory restored before
  // their results are checked.
  std::string here = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  std::string found = findFirstFile("nodelist.*");
  std::string none = findFirstFile("other.*");
  ASSERT_EQ(chdir(here.c_str()), 0);
  EXPECT_EQ(found, expected);
  EXPECT_EQ(none, "");
  // With a directory in front of the pattern, the answer is still the bare file name, without that
  // directory.
  EXPECT_EQ(findFirstFile(dir.path + "/NODELIST.Q"), "NODELIST.Q");
  // A directory that cannot be listed is not a directory without the file.
  FatalError error = stopOf([&] { findFirstFile(dir.path + "/missing-folder/x.*"); });
  EXPECT_EQ(error.number, 53);
}

// Net 123 of zone 9 with nothing but its Host line, which the program stores as node 0. The final
// field matters: an entry needs five commas, and the one before "1" is the fifth. Underscores
// become blanks, so the sysop is expected as "Ann Harrow".
const std::string kNet = crlf({"Zone,9,z", "Host,123,Net,Millbrook,Ann_Harrow,1", ";"});

TEST(FileSearchEndToEnd, OpensTheNodelistAndControlFileInTheCaseTheyAreStored) {
  {
    ScratchDir dir;
    writeBytes(dir.file("NodeList.042"), kNet);
    RunResult run = runNetdelt(dir.path, {"9:123"});
    // The file keeps its mixed case on disk, but the console names it in capitals.
    EXPECT_EQ(run.out, bannerText() + crlf({"Processing nodelist . . ."}) +
                           runConsole("Reading nodelist NODELIST.042 . . .", "NETDELT.DAT", "NETDELT.TXT", true));
  }
  {
    ScratchDir dir;
    // The control file's Host is 5 while the run asks for net 123, and the run is still expected
    // to end with status 0. In this mode the "Reading nodelist" line carries no name, hence its
    // two blanks in a row.
    writeBytes(dir.file("Makenl.Ctl"), crlf({"Host,5,Net,Millbrook,Ann_Harrow,1"}));
    RunResult run = runNetdelt(dir.path, {"MAKENL", "9:123"});
    EXPECT_EQ(run.out, bannerText() + crlf({"Processing MAKENL.CTL . . ."}) +
                           runConsole("Reading nodelist  . . .", "NETDELT.DAT", "NETDELT.TXT", true));
    EXPECT_EQ(run.status, 0);
  }
  {
    ScratchDir dir;
    writeBytes(dir.file("OTHERLST.7"), kNet);
    writeBytes(dir.file("NODELIST.001"), "nothing");
    // N is the option letter and OTHERLST the name, for which a file with an extension is found.
    // NODELIST.001 is there to show that the default is not taken when a name is typed.
    RunResult run = runNetdelt(dir.path, {"NOTHERLST", "9:123"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Reading nodelist OTHERLST.7 . . .\r\n"), std::string::npos);
  }
}

TEST(FileSearchEndToEnd, DefaultDataAndReportNamesFindTheirCapitals) {
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.001"), kNet);
  // The record that kNet itself leads to, so the run finds nothing to change: the data file must
  // come out byte for byte the same and the report must say that there are no changes.
  std::string record = recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook");
  writeBytes(dir.file("NETDELT.DAT"), record);
  writeBytes(dir.file("NetDelt.Txt"), "old report");
  RunResult run = runNetdelt(dir.path, {"9:123"});
  EXPECT_EQ(run.status, 0);
  // The full list shows that the run used the files under their stored spellings and made no
  // second netdelt.dat or netdelt.txt beside them.
  EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{"NETDELT.DAT", "NODELIST.001", "NetDelt.Txt"}));
  EXPECT_EQ(readBytes(dir.file("NETDELT.DAT")), record);
  EXPECT_EQ(withoutTitleDate(readBytes(dir.file("NetDelt.Txt"))), noChangesReport("9", "123"));
}

TEST(FileSearchOnPosix, ExactDefaultNameWinsAndTypedNamesFindTheirCapitals) {
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.001"), kNet);
  writeBytes(dir.file("NETDELT.DAT"), "");
  writeBytes(dir.file("netdelt.dat"), "");
  // Holds another sysop and town, so that the second run has to rewrite it. That it does proves
  // that "mine.dat" led to this file.
  writeBytes(dir.file("MINE.DAT"), recordBytes(NodeStatus::Listed, 0, "x", "y"));
  RunResult run = runNetdelt(dir.path, {"9:123"});
  EXPECT_EQ(readBytes(dir.file("NETDELT.DAT")), "");
  // Both spellings start out empty, so the one that has grown is the one the run used: the small
  // one, which is exactly the default name.
  EXPECT_EQ(readBytes(dir.file("netdelt.dat")).size(), 75u);
  run = runNetdelt(dir.path, {"Dmine.dat", "9:123"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(readBytes(dir.file("MINE.DAT")), recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook"));
  EXPECT_FALSE(pathExists(dir.file("mine.dat")));
}

// A single Host line with no Zone line before it. The zone in the expected results comes from the
// 9:123 on the command line.
const std::string kMakenlNet = crlf({"Host,123,Net,Millbrook,Ann_Harrow,1"});
// What a run over kNet or kMakenlNet leaves in the data file. A file that already holds it is not
// changed by such a run.
const std::string kRecord = recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook");
// A data file that a run on it would change (the Host's sysop is another now).
const std::string kOtherRecord = recordBytes(NodeStatus::Listed, 0, "Old Sysop", "Millbrook");
const std::string kNoChanges = noChangesReport("9", "123");
// A first build's report has no title.
const std::string kAdded = crlf({"123/0 Ann Harrow, Millbrook added to database"});

// Typed D and O names are found as on DOS, where a batch file's Dnet123.dat is the NET123.DAT
// copied from the DOS disk: the entry of exactly that name, whatever it is; else one that
// differs only in letter case; else the name as typed, created so. The console shows the name
// as typed, in capitals. In both modes.
TEST(FileSearchOnPosix, TypedNamesAreFoundInAnyLetterCase) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::pair<std::string, std::string>> files;
    std::function<void(const ScratchDir&)> prepare;  // directories and links
    std::vector<std::string> console;  // after the "Reading nodelist" line
    // For a run that stops, the same number as after "Error" in the message.
    int status;
    std::string err;
    std::vector<std::string> namesAfter;  // besides the nodelist or MAKENL.CTL (and netdelt.$$$ after a stop)
    std::vector<std::pair<std::string, std::string>> bytesAfter;  // a report's title date masked
  };
  // The two consoles differ only in "Creating new data file", so the console alone tells whether
  // the run found an existing data file or started a new one.
  const std::vector<std::string> comparison = {"Reading datafile NET123.DAT", "Writing file NETDELT.TXT",
                                               "Elapsed: 0 seconds"};
  const std::vector<std::string> firstBuild = {"Reading datafile NET123.DAT", "Writing file NETDELT.TXT",
                                               "Creating new data file", "Elapsed: 0 seconds"};
  // Where a row has two candidates, the one to be left alone mostly holds kOtherRecord: a run that
  // took it by mistake would turn it into kRecord. Near misses such as NET124.DAT and
  // net123.txt.old must not be taken for the typed name. In the row with Dnet.dat and ONET.DAT
  // neither file exists yet, so the clash has to be seen from the names alone, and nothing may be
  // created. Without an O option the report is netdelt.txt.
  const std::vector<Case> cases = {
      {"stored in capitals, typed small: a comparison run on it",
       {"Dnet123.dat"}, {{"NET123.DAT", kRecord}}, nullptr, comparison, 0, "",
       {"NET123.DAT", "netdelt.txt"}, {{"NET123.DAT", kRecord}, {"netdelt.txt", kNoChanges}}},
      // Every letter is folded, the last of the alphabet too.
      {"a z typed small, stored in capitals",
       {"Dzone7.dat"}, {{"ZONE7.DAT", kRecord}}, nullptr,
       {"Reading datafile ZONE7.DAT", "Writing file NETDELT.TXT", "Elapsed: 0 seconds"}, 0, "",
       {"ZONE7.DAT", "netdelt.txt"}, {{"ZONE7.DAT", kRecord}, {"netdelt.txt", kNoChanges}}},
      {"stored small, typed in mixed case",
       {"DNet123.Dat"}, {{"net123.dat", kRecord}}, nullptr, comparison, 0, "",
       {"net123.dat", "netdelt.txt"}, {{"net123.dat", kRecord}}},
      {"the exact name wins over its capitals",
       {"Dnet123.dat"}, {{"NET123.DAT", kOtherRecord}, {"net123.dat", kRecord}}, nullptr, comparison, 0, "",
       {"NET123.DAT", "net123.dat", "netdelt.txt"}, {{"NET123.DAT", kOtherRecord}, {"net123.dat", kRecord}}},
      {"a directory of exactly the name is taken, and refused as a data file",
       {"Dnet123.dat"}, {{"NET123.DAT", kRecord}},
       [](const ScratchDir& dir) { mkdir(dir.file("net123.dat").c_str(), 0755); },
       {"Reading datafile NET123.DAT"}, 75,
       "Error 75 openDataFile\r\nnetdelt: the data file net123.dat is not a plain file that may be written (a "
       "device, a pipe, a directory, a read-only file): name a data file with D\r\n",
       {"NET123.DAT", "net123.dat"}, {{"NET123.DAT", kRecord}}},
      // Taken, and refused: nothing is created through a link.
      {"a link of exactly the name that leads nowhere is taken, and refused",
       {"Dnet123.dat"}, {{"NET123.DAT", kOtherRecord}},
       [](const ScratchDir& dir) { symlink("missing", dir.file("net123.dat").c_str()); },
       {"Reading datafile NET123.DAT"}, 76,
       "Error 76 openDataFile\r\nnetdelt: net123.dat is a symbolic link that leads to no file (its target is "
       "missing, or the links form a loop): point it at the data file, or remove it\r\n",
       {"NET123.DAT", "net123.dat"}, {{"NET123.DAT", kOtherRecord}}},
      {"no name of any case: created as typed",
       {"Dnet123.dat", "ONet123.Txt"}, {{"NET124.DAT", kRecord}, {"net123.txt.old", "x"}}, nullptr,
       {"Reading datafile NET123.DAT", "Writing file NET123.TXT", "Creating new data file", "Elapsed: 0 seconds"}, 0,
       "", {"NET124.DAT", "Net123.Txt", "net123.dat", "net123.txt.old"},
       {{"NET124.DAT", kRecord}, {"Net123.Txt", kAdded}, {"net123.dat", kRecord}}},
      {"a directory of exactly the report's name is taken, and refused",
       {"Onet123.txt"}, {{"NET123.TXT", "last week's report"}, {"netdelt.dat", kRecord}},
       [](const ScratchDir& dir) { mkdir(dir.file("net123.txt").c_str(), 0755); },
       {"Reading datafile NETDELT.DAT", "Writing file NET123.TXT"}, 75,
       "Error 75 openReport\r\nnetdelt: access to net123.txt is denied (a read-only file or directory, a directory, "
       "a device, a link loop or a name too long): check the name and its permissions\r\n",
       {"NET123.TXT", "net123.txt", "netdelt.dat"}, {{"NET123.TXT", "last week's report"}, {"netdelt.dat", kRecord}}},
      {"the report stored in capitals is written over",
       {"Onet123.txt"}, {{"NET123.TXT", "last week's report"}, {"netdelt.dat", kRecord}}, nullptr,
       {"Reading datafile NETDELT.DAT", "Writing file NET123.TXT", "Elapsed: 0 seconds"}, 0, "",
       {"NET123.TXT", "netdelt.dat"}, {{"NET123.TXT", kNoChanges}, {"netdelt.dat", kRecord}}},
      {"a report name that is the new data file's in other letters",
       {"Dnet.dat", "ONET.DAT"}, {}, nullptr, {"Reading datafile NET.DAT", "Writing file NET.DAT"}, 70,
       "Error 70 openReport\r\nnetdelt: the report NET.DAT would be a file this run reads or writes "
       "otherwise (the nodelist, MAKENL.CTL, the data file or netdelt.$$$): name another report with O\r\n",
       {}, {}},
      {"the D option alone is no name, whatever the directory holds",
       {"D"}, {{"NETDELT.DAT", kRecord}}, nullptr, {"Reading datafile "}, 64,
       "Error 64 openDataFile\r\nnetdelt: \"\" is no file name (it is empty or holds * or ?): put the name right "
       "after D or O, as in Dnet123.dat\r\n",
       {"NETDELT.DAT"}, {{"NETDELT.DAT", kRecord}}},
  };
  for (bool makenl : {false, true}) {
    const std::string source = makenl ? "MAKENL.CTL" : "NODELIST.001";
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(makenl ? "MAKENL: " : "nodelist: ") + c.what);
      ScratchDir dir;
      writeBytes(dir.file(source), makenl ? kMakenlNet : kNet);
      for (const auto& [name, bytes] : c.files) writeBytes(dir.file(name), bytes);
      // Rows that need no directory or link give nullptr, which makes an empty std::function, and
      // calling one throws.
      if (c.prepare) c.prepare(dir);
      std::vector<std::string> arguments = c.options;
      if (makenl) arguments.insert(arguments.begin(), "MAKENL");
      arguments.push_back("9:123");
      RunResult run = runNetdelt(dir.path, arguments);
      std::vector<std::string> console = {makenl ? "Processing MAKENL.CTL . . ." : "Processing nodelist . . .",
                                          makenl ? "Reading nodelist  . . ." : "Reading nodelist NODELIST.001 . . ."};
      console.insert(console.end(), c.console.begin(), c.console.end());
      // The whole console is compared, not searched, so that a line too many fails as well as one
      // missing.
      EXPECT_EQ(run.out, bannerText() + crlf(console));
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(run.status, c.status);
      // The source file differs between the two modes, so it is added here and the list sorted
      // again to match listNames. Capitals sort before small letters: NET123.DAT, NODELIST.001,
      // netdelt.txt. A stray file, such as a second spelling of the data file, makes the
      // comparison fail.
      std::vector<std::string> names = c.namesAfter;
      names.push_back(source);
      std::sort(names.begin(), names.end());
      EXPECT_EQ(listNames(dir.path), names);
      EXPECT_EQ(readBytes(dir.file(source)), makenl ? kMakenlNet : kNet);
      for (const auto& [name, bytes] : c.bytesAfter) {
        // Plain files all: a link that stood for the data file is one no more.
        struct stat info;
        // lstat looks at the entry itself, where stat would follow a link and report its target as
        // a plain file. It is asserted because info holds nothing usable when the call fails.
        ASSERT_EQ(lstat(dir.file(name).c_str(), &info), 0) << name;
        EXPECT_TRUE(S_ISREG(info.st_mode)) << name;
        std::string stored = readBytes(dir.file(name));
        // Only a report with a title has a date to mask. Data records, the untouched old report
        // and the titleless report of a first build are compared as they are.
        if (stored.starts_with("LIST OF CHANGES")) stored = withoutTitleDate(stored);
        EXPECT_EQ(stored, bytes) << name;
      }
    }
  }
}

// Of several names that differ from the typed one in letter case alone, the one the directory
// lists first is the data file.
TEST(FileSearchOnPosix, ATypedNameTakesTheFirstListedOfItsOtherSpellings) {
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.001"), kNet);
  // None of the three is the typed spelling, and all hold the old sysop, so the file the run picks
  // is the only one that changes.
  for (const char* name : {"NET123.DAT", "Net123.Dat", "nET123.dAT"}) writeBytes(dir.file(name), kOtherRecord);
  // Read before the run, which adds its report to the directory. NODELIST.001 is skipped because
  // it can be listed ahead of the three.
  std::string first;
  for (const std::string& name : listingOrder(dir.path)) {
    if (name != "NODELIST.001" && first.empty()) first = name;
  }
  RunResult run = runNetdelt(dir.path, {"Dnet123.dat", "9:123"});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* name : {"NET123.DAT", "Net123.Dat", "nET123.dAT"}) {
    // first is a std::string, so this compares the characters and not the pointers.
    EXPECT_EQ(readBytes(dir.file(name)), name == first ? kRecord : kOtherRecord) << name;
  }
  EXPECT_FALSE(pathExists(dir.file("net123.dat")));
}

// A typed name that is the nodelist or MAKENL.CTL in another letter case is that file: the
// run stops before it is opened for writing.
TEST(FileSearchOnPosix, ATypedNameOfTheSourceInAnotherCaseStopsWith70) {
  struct Case {
    bool makenl;
    std::vector<std::string> arguments;
    std::string console;  // the last console line
    std::string err;
  };
  // The middle part that the four messages share. Before it stands the name as typed, followed by
  // the stored spelling in brackets, so that the user can see which file was meant; after it comes
  // the advice for D or O.
  const std::string others = " would be a file this run reads or writes otherwise (the nodelist, MAKENL.CTL, the "
                             "data file or netdelt.$$$): ";
  const std::vector<Case> cases = {
      {false, {"Dnodelist.001", "9:123"}, "Reading datafile NODELIST.001",
       "Error 70 openDataFile\r\nnetdelt: the data file nodelist.001 (NODELIST.001 here)" + others +
           "name another data file with D\r\n"},
      {false, {"ONodeList.001", "9:123"}, "Writing file NODELIST.001",
       "Error 70 openReport\r\nnetdelt: the report NodeList.001 (NODELIST.001 here)" + others +
           "name another report with O\r\n"},
      {true, {"MAKENL", "Dmakenl.ctl", "9:123"}, "Reading datafile MAKENL.CTL",
       "Error 70 openDataFile\r\nnetdelt: the data file makenl.ctl (MAKENL.CTL here)" + others +
           "name another data file with D\r\n"},
      {true, {"MAKENL", "Omakenl.CTL", "9:123"}, "Writing file MAKENL.CTL",
       "Error 70 openReport\r\nnetdelt: the report makenl.CTL (MAKENL.CTL here)" + others +
           "name another report with O\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    ScratchDir dir;
    const std::string source = c.makenl ? "MAKENL.CTL" : "NODELIST.001";
    writeBytes(dir.file(source), c.makenl ? kMakenlNet : kNet);
    // Gives the O rows a data file to read, so that they get as far as the report. In every row it
    // must come out unchanged.
    writeBytes(dir.file("netdelt.dat"), kRecord);
    RunResult run = runNetdelt(dir.path, c.arguments);
    // The output has to end in the expected line and its CR LF: "Writing file MAKENL.CTL" is 23
    // characters, so the last 25 bytes are compared. The length is checked first because the
    // subtraction is unsigned and would wrap on a shorter output, making compare throw.
    EXPECT_TRUE(run.out.size() >= c.console.size() + 2 &&
                run.out.compare(run.out.size() - c.console.size() - 2, std::string::npos, c.console + "\r\n") == 0)
        << run.out;
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.status, 70);
    EXPECT_EQ(readBytes(dir.file(source)), c.makenl ? kMakenlNet : kNet);
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), kRecord);
    std::vector<std::string> names = {source, "netdelt.dat"};
    std::sort(names.begin(), names.end());
    // The stop leaves no report and no other new file behind, only the two files written above.
    EXPECT_EQ(listNames(dir.path), names);
  }
}

}  // namespace
