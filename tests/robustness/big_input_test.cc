// Big input stays bounded: a nodelist of 200 MB, a line of 50 MB, a section of 32767 entries
// and a data file of 32767 records all work, and the program's memory grows with its longest
// line, not with its files. The inputs are made in the scratch directory and go with it. The
// peak resident set is measured in sanitizer builds too, but bounded only in plain builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "robustness/measured_run.h"
#include "robustness/net_scenario.h"
#include "robustness/sanitizer.h"
#include "robustness/small_net.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"


namespace {

constexpr long kMegabyte = 1024;  // in the kilobytes of the peak resident set

void expectPeakBelow(const MeasuredRun& run, long kilobytes, const std::string& what) {
  testing::Test::RecordProperty("peakKilobytes " + what, std::to_string(run.peakKilobytes));
#ifndef NETDELT_ADDRESS_SANITIZER
  EXPECT_LT(run.peakKilobytes, kilobytes) << "peak resident set " << run.peakKilobytes << " KB";
#else
  (void)run;
  (void)kilobytes;
#endif
}

// The banner, `lines`, and the elapsed-time line with whatever count of seconds.
void expectConsole(const std::string& out, const std::vector<std::string>& lines) {
  std::string start = bannerText() + crlf(lines);
  EXPECT_EQ(out.substr(0, start.size()), start);
  EXPECT_TRUE(std::regex_match(out.substr(std::min(start.size(), out.size())),
                               std::regex("Elapsed: [0-9]+ seconds\r\n")))
      << out;
}

// A net of 100 nodes, `net` its number: 60 to 70 bytes a line.
std::string otherNet(int net) {
  std::string n = std::to_string(net);
  std::string text = "Host," + n + ",Hub_" + n + ",Some_Town,Hub_Sysop,9-" + n + "-555-0000,9600,CM\r\n";
  for (int node = 1; node <= 100; ++node) {
    std::string k = std::to_string(node);
    text += "," + k + ",Node_" + k + ",Other_Town,Node_Sysop_" + k + ",9-" + n + "-555-" + k + ",9600,CM\r\n";
  }
  return text + ";\r\n";
}

TEST(BigInput, A200MegabyteNodelistOfShortLines) {
  ScratchDir directory;
  std::ofstream out(directory.file("NODELIST.200"), std::ios::binary);
  // Half of the bulk in zone 1, which has a net 100 of its own, half in zone 2 before net 100.
  const long long half = 100LL << 20;
  long long written = 0;
  int net = 1000;
  out << "Zone,1,Zone_One,Far_Away,Zoe_Zonal,1-555,9600,CM\r\n" << otherNet(100);
  while (written < half) {
    std::string text = otherNet(net++);
    out << text;
    written += static_cast<long long>(text.size());
  }
  out << kZone << "\r\n";
  while (written < 2 * half) {
    std::string text = otherNet(net++);
    out << text;
    written += static_cast<long long>(text.size());
  }
  out << crlf({kHost, kDown1, kNode2, ";"});
  for (int more = 0; more < 10; ++more) out << otherNet(net++);
  out.close();
  ASSERT_TRUE(out);
  writeBytes(directory.file("netdelt.dat"), kStored);

  MeasuredRun run = runNetdeltMeasured({}, directory.path, {"2:100"});
  EXPECT_EQ(run.result.status, 0) << run.result.err;
  expectConsole(run.result.out, {"Processing nodelist . . .", "Reading nodelist NODELIST.200 . . .",
                                 "Reading datafile NETDELT.DAT", "Writing file NETDELT.TXT"});
  EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == kHostRecord + kDown1Record + kNode2Record);
  EXPECT_EQ(withoutTitleDateIfAny(readBytes(directory.file("netdelt.txt"))),
            reportHeaderLines("2", "100") + crlf({kNode1MarkedDown}));
  expectPeakBelow(run, 32 * kMegabyte, "200 MB");
}

TEST(BigInput, A50MegabyteLineInTheSection) {
  // Node 3 comes new with a system name of 50 MB between its number and its town. The input
  // is written piece by piece, so that this process is small when it starts the program (a
  // child's peak resident set counts what it shared with its parent when it was forked).
  auto writeInput = [](const std::string& path, bool withZone) {
    std::ofstream out(path, std::ios::binary);
    if (withZone) out << kZone << "\r\n";
    out << kHost << "\r\n" << kNode1 << "\r\n,3,Post_";
    const std::string megabyte(1 << 20, 'S');
    for (int piece = 0; piece < 50; ++piece) out << megabyte;
    out << ",Far_Town,Sys_Three,1-555,9600,CM\r\n" << kNode2 << "\r\n;\r\n";
    out.close();
    ASSERT_TRUE(out);
  };
  struct Mode {
    std::string name;
    std::vector<std::string> arguments;
  };
  for (const Mode& mode : {Mode{"NODELIST.050", {"2:100"}}, Mode{"MAKENL.CTL", {"MAKENL", "2:100"}}}) {
    SCOPED_TRACE(mode.name);
    ScratchDir directory;
    writeInput(directory.file(mode.name), mode.name != "MAKENL.CTL");
    writeBytes(directory.file("netdelt.dat"), kStored);
    MeasuredRun run = runNetdeltMeasured({}, directory.path, mode.arguments);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) ==
                kStored + recordBytes(NodeStatus::Listed, 3, "Sys Three", "Far Town"));
    EXPECT_EQ(withoutTitleDateIfAny(readBytes(directory.file("netdelt.txt"))),
              reportHeaderLines("2", "100") + crlf({"100/3 Sys Three, Far Town is a new node."}));
    // The line and the buffer it grows in; in MAKENL mode also the copy's output.
    expectPeakBelow(run, 200 * kMegabyte, mode.name);
  }
}

TEST(BigInput, ASectionOf32767EntriesAndADataFileOf32767Records) {
  const int kNodes = 32766;  // and the Host: 32767 entries, the most one build takes
  auto line = [](int node, const std::string& sysop, bool down) {
    std::string n = std::to_string(node);
    return std::string(down ? "Down" : "") + "," + n + ",Post_" + n + ",Town_" + n + "," + sysop +
           ",1-555,9600,CM";
  };
  auto sysopOf = [](int node) { return "Sysop_" + std::to_string(node); };
  std::vector<std::string> first = {kZone, kHost}, second = {kZone, kHost};
  std::string built = kHostRecord, compared = kHostRecord;
  std::vector<std::string> added = {kHostAdded};
  for (int node = 1; node <= kNodes; ++node) {
    std::string n = std::to_string(node);
    first.push_back(line(node, sysopOf(node), false));
    built += recordBytes(NodeStatus::Listed, static_cast<std::int16_t>(node), "Sysop " + n, "Town " + n);
    added.push_back("100/" + n + " Sysop " + n + ", Town " + n + " added to database");
    // The next edition: node 7 has a new sysop, node 20000 has gone, node 30000 is down.
    if (node == 20000) continue;
    second.push_back(line(node, node == 7 ? "New_Sysop" : sysopOf(node), node == 30000));
    compared +=
        recordBytes(node == 30000 ? NodeStatus::Down : NodeStatus::Listed, static_cast<std::int16_t>(node),
                    node == 7 ? "New Sysop" : "Sysop " + n, "Town " + n);
  }
  first.push_back(";");
  second.push_back(";");

  ScratchDir directory;
  writeBytes(directory.file("NODELIST.001"), crlf(first));
  MeasuredRun build = runNetdeltMeasured({}, directory.path, {"2:100"});
  EXPECT_EQ(build.result.status, 0) << build.result.err;
  ASSERT_EQ(readBytes(directory.file("netdelt.dat")).size(), 32767u * 75u);
  EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == built);
  EXPECT_TRUE(readBytes(directory.file("netdelt.txt")) == crlf(added));
  expectPeakBelow(build, 32 * kMegabyte, "build");

  writeBytes(directory.file("NODELIST.001"), crlf(second));
  MeasuredRun comparison = runNetdeltMeasured({}, directory.path, {"2:100"});
  EXPECT_EQ(comparison.result.status, 0) << comparison.result.err;
  EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == compared);
  EXPECT_EQ(withoutTitleDateIfAny(readBytes(directory.file("netdelt.txt"))),
            reportHeaderLines("2", "100") +
                crlf({"100/7 New Sysop, Town 7 sysop name has changed from Sysop 7",
                      "100/30000 Sysop 30000, Town 30000 marked DOWN",
                      "100/20000 Sysop 20000, Town 20000 has disappeared.",
                      "100/20000 Sysop 20000, Town 20000 has been deleted from nodelist"}));
  expectPeakBelow(comparison, 32 * kMegabyte, "comparison");

  MeasuredRun again = runNetdeltMeasured({}, directory.path, {"2:100"});
  EXPECT_EQ(again.result.status, 0) << again.result.err;
  EXPECT_EQ(withoutTitleDateIfAny(readBytes(directory.file("netdelt.txt"))), noChangesReport("2", "100"));
}

}  // namespace
