// Runs on one data file are kept apart even when they start in different directories: the lock
// is on the directory that holds the data file. Only Windows lets a D value name another
// directory (on POSIX "/" separates tokens), so this runs against the Windows build.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

TEST(DataDirectoryLockEndToEnd, RunsFromTwoDirectoriesOnOneDataDirectoryAreKeptApart) {
  if (!testsWindowsProgram()) GTEST_SKIP() << "a D value names a file of the current directory here";
  // Nets 100 and 200 kept in S, run from A and from B, each with its own copy of the edition.
  // Both runs make their new data file as S\netdelt.$$$: side by side they would take each
  // other's.
  const std::string host100 = "Host,100,Net_100_Hub,Alpha_Town,Ann_Host,2-100-555-0100,9600,CM";
  const std::string node1 = ",1,Bay_Point,Beta_Bay,Bob_One,2-100-555-0101,9600,CM";
  const std::string down1 = "Down,1,Bay_Point,Beta_Bay,Bob_One,2-100-555-0101,9600,CM";
  const std::string host200 = "Host,200,Net_200_Hub,Far_Town,Ola_Host,2-200-555-0100,9600,CM";
  const std::string node7 = ",7,Far_Point,Far_Town,Per_Seven,2-200-555-0107,9600,CM";
  auto edition = [&](bool odd) {
    std::vector<std::string> lines = {"Zone,2,Zone_Two,Middle,Zack_Zoner,2-200-555-0000,9600,CM", host100,
                                      odd ? down1 : node1, ";", host200};
    if (odd) lines.push_back(node7);
    lines.push_back(";");
    return crlf(lines);
  };
  const std::string net100[2] = {recordBytes(NodeStatus::Listed, 0, "Ann Host", "Alpha Town") +
                                     recordBytes(NodeStatus::Listed, 1, "Bob One", "Beta Bay"),
                                 recordBytes(NodeStatus::Listed, 0, "Ann Host", "Alpha Town") +
                                     recordBytes(NodeStatus::Down, 1, "Bob One", "Beta Bay")};
  const std::string net200[2] = {recordBytes(NodeStatus::Listed, 0, "Ola Host", "Far Town"),
                                 recordBytes(NodeStatus::Listed, 0, "Ola Host", "Far Town") +
                                     recordBytes(NodeStatus::Listed, 7, "Per Seven", "Far Town")};
  ScratchDir root;
  for (const char* name : {"A", "B", "S"}) std::filesystem::create_directory(root.file(name));
  writeBytes(root.file("S/net100.dat"), net100[0]);
  writeBytes(root.file("S/net200.dat"), net200[0]);
  for (int round = 1; round <= 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int odd = round % 2;
    writeBytes(root.file("A/NODELIST.001"), edition(odd));
    writeBytes(root.file("B/NODELIST.001"), edition(odd));
    RunResult a, b;
    std::thread one([&] { a = runNetdelt(root.file("A"), {"D..\\S\\net100.dat", "2:100"}); });
    std::thread two([&] { b = runNetdelt(root.file("B"), {"D..\\S\\net200.dat", "2:200"}); });
    one.join();
    two.join();
    ASSERT_EQ(a.status, 0) << a.out << a.err;
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    ASSERT_TRUE(readBytes(root.file("S/net100.dat")) == net100[odd]);
    ASSERT_TRUE(readBytes(root.file("S/net200.dat")) == net200[odd]);
  }
  EXPECT_FALSE(pathExists(root.file("S/netdelt.$$$")));
}

}  // namespace
