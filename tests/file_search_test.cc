// The directory search and the default names: DOS patterns, letter case, listing order.
#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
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

TEST(FileSearch, MatchesNamePartAndExtensionApart) {
  struct Case {
    const char* pattern;
    const char* name;
    bool fits;
  };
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
TEST(FileSearchOnPosix, TakesTheFirstOrdinaryFileInListingOrder) {
  ScratchDir dir;
  for (const char* name : {"NODELIST.ZIP", "nodelist.123", "Nodelist", "NODELIST.A07", "NODELIST.Q"}) {
    writeBytes(dir.file(name), "x");
  }
  mkdir(dir.file("NODELIST.DIR").c_str(), 0755);
  writeBytes(dir.file("target"), "x");
  symlink("target", dir.file("NODELIST.LNK").c_str());
  symlink("missing", dir.file("NODELIST.BAD").c_str());

  std::string expected;
  for (const std::string& name : listingOrder(dir.path)) {
    if (name != "NODELIST.DIR" && name != "NODELIST.BAD" && name != "target") {
      expected = name;
      break;
    }
  }
  ASSERT_FALSE(expected.empty());
  std::string here = std::filesystem::current_path().string();
  ASSERT_EQ(chdir(dir.path.c_str()), 0);
  std::string found = findFirstFile("nodelist.*");
  std::string none = findFirstFile("other.*");
  ASSERT_EQ(chdir(here.c_str()), 0);
  EXPECT_EQ(found, expected);
  EXPECT_EQ(none, "");
  EXPECT_EQ(findFirstFile(dir.path + "/NODELIST.Q"), "NODELIST.Q");
  // A directory that cannot be listed is not a directory without the file.
  FatalError error = stopOf([&] { findFirstFile(dir.path + "/missing-folder/x.*"); });
  EXPECT_EQ(error.number, 53);
}

const std::string kNet = crlf({"Zone,9,z", "Host,123,Net,Millbrook,Ann_Harrow,1", ";"});

TEST(FileSearchEndToEnd, OpensTheNodelistAndControlFileInTheCaseTheyAreStored) {
  {
    ScratchDir dir;
    writeBytes(dir.file("NodeList.042"), kNet);
    RunResult run = runNetdelt(dir.path, {"9:123"});
    EXPECT_EQ(run.out, bannerText() + crlf({"Processing nodelist . . ."}) +
                           runConsole("Reading nodelist NODELIST.042 . . .", "NETDELT.DAT", "NETDELT.TXT", true));
  }
  {
    ScratchDir dir;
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
    RunResult run = runNetdelt(dir.path, {"NOTHERLST", "9:123"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Reading nodelist OTHERLST.7 . . .\r\n"), std::string::npos);
  }
}

TEST(FileSearchEndToEnd, DefaultDataAndReportNamesFindTheirCapitals) {
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.001"), kNet);
  std::string record = recordBytes(0, 0, "Ann Harrow", "Millbrook");
  writeBytes(dir.file("NETDELT.DAT"), record);
  writeBytes(dir.file("NetDelt.Txt"), "old report");
  RunResult run = runNetdelt(dir.path, {"9:123"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{"NETDELT.DAT", "NODELIST.001", "NetDelt.Txt"}));
  EXPECT_EQ(readBytes(dir.file("NETDELT.DAT")), record);
  EXPECT_EQ(withoutTitleDate(readBytes(dir.file("NetDelt.Txt"))),
            crlf({"LIST OF CHANGES TO ZONE 9 NET 123     <date>  <time>", std::string(55, '-'), "",
                  "There have been no changes to Net 123"}));
}

TEST(FileSearchOnPosix, ExactDefaultNameWinsAndTypedNamesAreTakenAsTheyStand) {
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.001"), kNet);
  writeBytes(dir.file("NETDELT.DAT"), "");
  writeBytes(dir.file("netdelt.dat"), "");
  writeBytes(dir.file("MINE.DAT"), recordBytes(0, 0, "x", "y"));
  RunResult run = runNetdelt(dir.path, {"9:123"});
  EXPECT_EQ(readBytes(dir.file("NETDELT.DAT")), "");
  EXPECT_EQ(readBytes(dir.file("netdelt.dat")).size(), 75u);
  run = runNetdelt(dir.path, {"Dmine.dat", "9:123"});
  EXPECT_EQ(readBytes(dir.file("MINE.DAT")), recordBytes(0, 0, "x", "y"));
  EXPECT_EQ(readBytes(dir.file("mine.dat")).size(), 75u);
}

}  // namespace
