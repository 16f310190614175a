// Runs are kept apart wherever their files lie: each locks every directory it writes in, the
// current one and the data file's. Only Windows lets a D value name another directory (on
// POSIX "/" separates tokens), so this runs against the Windows build.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// Nets 100 and 200 of one edition; the odd one marks node 1 of net 100 down and adds node 7 to
// net 200. The data files of the two nets after each.
const std::string kHost100 = "Host,100,Net_100_Hub,Alpha_Town,Ann_Host,2-100-555-0100,9600,CM";
const std::string kNode1 = ",1,Bay_Point,Beta_Bay,Bob_One,2-100-555-0101,9600,CM";
const std::string kDown1 = "Down,1,Bay_Point,Beta_Bay,Bob_One,2-100-555-0101,9600,CM";
const std::string kHost200 = "Host,200,Net_200_Hub,Far_Town,Ola_Host,2-200-555-0100,9600,CM";
const std::string kNode7 = ",7,Far_Point,Far_Town,Per_Seven,2-200-555-0107,9600,CM";

std::string edition(bool odd) {
  std::vector<std::string> lines = {"Zone,2,Zone_Two,Middle,Zack_Zoner,2-200-555-0000,9600,CM", kHost100,
                                    odd ? kDown1 : kNode1, ";", kHost200};
  if (odd) lines.push_back(kNode7);
  lines.push_back(";");
  return crlf(lines);
}

std::string net100(bool odd) {
  return recordBytes(NodeStatus::Listed, 0, "Ann Host", "Alpha Town") +
         recordBytes(odd ? NodeStatus::Down : NodeStatus::Listed, 1, "Bob One", "Beta Bay");
}

std::string net200(bool odd) {
  std::string records = recordBytes(NodeStatus::Listed, 0, "Ola Host", "Far Town");
  if (odd) records += recordBytes(NodeStatus::Listed, 7, "Per Seven", "Far Town");
  return records;
}

// One of two runs started side by side: the folder of the root it runs in, its arguments, its
// data file and, where it names one, its report (paths below the root).
struct SideBySide {
  std::string folder;
  std::vector<std::string> arguments;
  std::string data;
  std::string report = "";
};

// Starts net 100's run and net 200's together `rounds` times, each round on the edition of its
// parity (in each run's folder); both complete every time, each with its own net's files.
void runTogether(const ScratchDir& root, int rounds, const SideBySide& run100, const SideBySide& run200) {
  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    bool odd = round % 2;
    writeBytes(root.file(run100.folder + "/NODELIST.001"), edition(odd));
    writeBytes(root.file(run200.folder + "/NODELIST.001"), edition(odd));
    RunResult a, b;
    std::thread one([&] { a = runNetdelt(root.file(run100.folder), run100.arguments); });
    std::thread two([&] { b = runNetdelt(root.file(run200.folder), run200.arguments); });
    one.join();
    two.join();
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    ASSERT_TRUE(readBytes(root.file(run100.data)) == net100(odd));
    ASSERT_TRUE(readBytes(root.file(run200.data)) == net200(odd));
    for (const auto& [run, net] : {std::pair{&run100, "100"}, std::pair{&run200, "200"}}) {
      if (run->report.empty()) continue;
      std::string title = "LIST OF CHANGES TO ZONE 2 NET " + std::string(net) + " ";
      ASSERT_EQ(readBytes(root.file(run->report)).substr(0, title.size()), title);
    }
  }
}

TEST(DataDirectoryLockEndToEnd, RunsFromTwoDirectoriesOnOneDataDirectoryAreKeptApart) {
  if (!testsWindowsProgram()) GTEST_SKIP() << "a D value names a file of the current directory here";
  // Nets 100 and 200 kept in S, run from A and from B, each with its own copy of the edition.
  // Both runs make their new data file as S\netdelt.$$$: side by side they would take each
  // other's.
  ScratchDir root;
  for (const char* name : {"A", "B", "S"}) std::filesystem::create_directory(root.file(name));
  writeBytes(root.file("S/net100.dat"), net100(false));
  writeBytes(root.file("S/net200.dat"), net200(false));
  runTogether(root, 20, {"A", {"D..\\S\\net100.dat", "2:100"}, "S/net100.dat"},
              {"B", {"D..\\S\\net200.dat", "2:200"}, "S/net200.dat"});
  EXPECT_FALSE(pathExists(root.file("S/netdelt.$$$")));
}

// The other way round: two nets run from one directory, each with its data file in a directory
// of its own. Both make their report's copy as netdelt.$$o in the current directory, which the
// lock on the data files' directories alone does not cover; so the current directory is locked
// too. Run crosswise as well (each run's data file in the other's current directory), so that
// two runs that take their locks in different orders would wait for each other.
TEST(DataDirectoryLockEndToEnd, RunsFromOneDirectoryOnDataFilesInTwoOthersAreKeptApart) {
  if (!testsWindowsProgram()) GTEST_SKIP() << "a D value names a file of the current directory here";
  ScratchDir root;
  for (const char* name : {"A", "S1", "S2"}) std::filesystem::create_directory(root.file(name));
  writeBytes(root.file("S1/net100.dat"), net100(false));
  writeBytes(root.file("S2/net200.dat"), net200(false));
  runTogether(root, 144, {"A", {"D..\\S1\\net100.dat", "Onet100.txt", "2:100"}, "S1/net100.dat", "A/net100.txt"},
              {"A", {"D..\\S2\\net200.dat", "Onet200.txt", "2:200"}, "S2/net200.dat", "A/net200.txt"});
  EXPECT_EQ(listNames(root.file("A")), (std::vector<std::string>{"NODELIST.001", "net100.txt", "net200.txt"}));
  SCOPED_TRACE("crosswise");
  writeBytes(root.file("S2/net100.dat"), net100(false));
  writeBytes(root.file("S1/net200.dat"), net200(false));
  runTogether(root, 20, {"S1", {"D..\\S2\\net100.dat", "2:100"}, "S2/net100.dat"},
              {"S2", {"D..\\S1\\net200.dat", "2:200"}, "S1/net200.dat"});
}

}  // namespace
