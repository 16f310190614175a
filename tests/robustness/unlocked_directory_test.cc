// A directory whose file system takes no locks (flock fails there, as on NFS): the run's own
// copies, each made exclusively, keep two runs apart. Thirty nets kept in one such directory are
// run all at once, round after round: a run either completes with its own net's data file and
// report, or stops with error 70 on finding another run's copy and leaves its files as they
// were. No data file and no report ever holds another net's records or lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "robustness/net_scenario.h"
#include "robustness/syscall_trace.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

constexpr int kNets = 30;
constexpr int kFirstNet = 101;

// The sysop of node `node` of net `net`: the net's number in every name, so that a record or a
// report line tells whose it is.
std::string sysop(int net, int node) { return "Op_" + std::to_string(net) + "_" + std::to_string(node); }

// Every net has its Host and nodes 1 and 2; in the odd edition node 1 is down and node 3 is new.
std::string edition(bool odd) {
  std::vector<std::string> lines = {";A Invented nodelist", "Zone,2,Zone_Two,Middle,Zack_Zoner,2-200-555-0000,9600,CM"};
  for (int net = kFirstNet; net < kFirstNet + kNets; ++net) {
    std::string n = std::to_string(net);
    lines.push_back("Host," + n + ",Hub_" + n + ",Town_" + n + "," + sysop(net, 0) + ",2-555,9600,CM");
    lines.push_back(std::string(odd ? "Down" : "") + ",1,Point,Town_" + n + "," + sysop(net, 1) + ",2-555,9600,CM");
    lines.push_back(",2,Point,Town_" + n + "," + sysop(net, 2) + ",2-555,9600,CM");
    if (odd) lines.push_back(",3,Point,Town_" + n + "," + sysop(net, 3) + ",2-555,9600,CM");
    lines.push_back(";");
  }
  return crlf(lines);
}

std::string records(int net, bool odd) {
  std::string town = "Town " + std::to_string(net);
  auto name = [net](int node) {
    std::string text = sysop(net, node);
    for (char& c : text) c = c == '_' ? ' ' : c;
    return text;
  };
  std::string bytes = recordBytes(NodeStatus::Listed, 0, name(0), town) +
                      recordBytes(odd ? NodeStatus::Down : NodeStatus::Listed, 1, name(1), town) +
                      recordBytes(NodeStatus::Listed, 2, name(2), town);
  if (odd) bytes += recordBytes(NodeStatus::Listed, 3, name(3), town);
  return bytes;
}

// Whether every line of the report is of net `net`: its title, the rule, the empty line, and
// node lines that begin "net/".
bool reportOfNet(const std::string& report, int net) {
  std::string n = std::to_string(net);
  std::size_t at = 0;
  int line = 0;
  while (at < report.size()) {
    std::size_t end = report.find("\r\n", at);
    if (end == std::string::npos) return false;
    std::string text = report.substr(at, end - at);
    bool own = line == 0   ? text.starts_with("LIST OF CHANGES TO ZONE 2 NET " + n + " ")
               : line == 1 ? !text.empty() && text.find_first_not_of('-') == std::string::npos
               : line == 2 ? text.empty()
                           : text.starts_with(n + "/") || text == "There have been no changes to Net " + n;
    if (!own) return false;
    at = end + 2;
    ++line;
  }
  return line >= 4;
}

TEST(UnlockedDirectory, ThirtyNetsAtOnceKeepTheirOwnFiles) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  ScratchDir directory;
  // The state each net's data file is in: the edition it last completed (0 even, 1 odd).
  std::vector<int> state(kNets, 0);
  for (int k = 0; k < kNets; ++k) {
    writeBytes(directory.file("net" + std::to_string(kFirstNet + k) + ".dat"), records(kFirstNet + k, false));
  }
  const std::vector<std::string> noLocks = injectEach({{"flock", "error=ENOLCK"}});
  int completed = 0, stopped = 0;
  for (int round = 1; round <= 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    bool odd = round % 2;
    writeBytes(directory.file("NODELIST.001"), edition(odd));
    std::vector<std::string> reportsBefore(kNets);
    for (int k = 0; k < kNets; ++k) reportsBefore[k] = readBytes(directory.file("net" + std::to_string(kFirstNet + k) + ".txt"));
    std::vector<RunResult> runs(kNets);
    std::vector<std::thread> threads;
    for (int k = 0; k < kNets; ++k) {
      threads.emplace_back([&, k] {
        std::string n = std::to_string(kFirstNet + k);
        runs[k] = runNetdeltUnder(noLocks, directory.path, {"Dnet" + n + ".dat", "Onet" + n + ".txt", "2:" + n});
      });
    }
    for (std::thread& thread : threads) thread.join();
    for (int k = 0; k < kNets; ++k) {
      int net = kFirstNet + k;
      std::string n = std::to_string(net);
      SCOPED_TRACE("net " + n);
      std::string data = readBytes(directory.file("net" + n + ".dat"));
      std::string report = readBytes(directory.file("net" + n + ".txt"));
      if (runs[k].status == 0) {
        ++completed;
        state[k] = odd;
        EXPECT_TRUE(reportOfNet(report, net)) << report;
      } else {
        ++stopped;
        EXPECT_EQ(runs[k].status, 70) << runs[k].err;
        EXPECT_TRUE(runs[k].err.starts_with("Error 70 ")) << runs[k].err;
        EXPECT_NE(runs[k].err.find("another run may be using it; if none is, remove it"), std::string::npos)
            << runs[k].err;
        EXPECT_EQ(report, reportsBefore[k]);
      }
      EXPECT_TRUE(data == records(net, state[k])) << describeRecords(data);
    }
    if (testing::Test::HasFailure()) return;
  }
  // Whatever the timing, a run that finds no other run's copy completes.
  EXPECT_GT(completed, 0);
  std::printf("[ nets     ] %d runs completed, %d stopped with error 70\n", completed, stopped);
  EXPECT_FALSE(pathExists(directory.file("netdelt.$$$")));
  EXPECT_FALSE(pathExists(directory.file("netdelt.$$o")));
}

// Where locks work, a copy left by a run that was killed is stale and is removed, as always; where
// they do not, it may be another run's, and the run stops with error 70 and touches nothing.
TEST(UnlockedDirectory, ACopyFoundIsStaleOnlyWhereLocksWork) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  for (const char* copy : {"netdelt.$$o", "netdelt.$$$"}) {
    for (bool locks : {true, false}) {
      SCOPED_TRACE(std::string(copy) + (locks ? ", locks work" : ", no locks"));
      ScratchDir directory;
      const std::string list = edition(true);
      writeBytes(directory.file("NODELIST.001"), list);
      writeBytes(directory.file("net101.dat"), records(101, false));
      writeBytes(directory.file(copy), "another run's copy");
      std::vector<std::string> prefix = locks ? std::vector<std::string>{} : injectEach({{"flock", "error=ENOLCK"}});
      RunResult run = runNetdeltUnder(prefix, directory.path, {"Dnet101.dat", "2:101"});
      if (locks) {
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(readBytes(directory.file("net101.dat")) == records(101, true));
        EXPECT_FALSE(pathExists(directory.file(copy)));
        continue;
      }
      EXPECT_EQ(run.status, 70);
      std::string place = std::string(copy) == "netdelt.$$o" ? "openReport" : "compactDataFile";
      EXPECT_EQ(expectFatalReport(run.err.substr(0, run.err.rfind("netdelt: the current directory")),
                                  "Error 70 " + place + "\r\n"),
                std::string(copy) + " is there already, and this directory takes no locks: another run may be "
                                    "using it; if none is, remove it");
      EXPECT_TRUE(readBytes(directory.file("net101.dat")) == records(101, false));
      EXPECT_EQ(readBytes(directory.file(copy)), "another run's copy");
      std::vector<std::string> names = {copy, "NODELIST.001", "net101.dat"};
      std::sort(names.begin(), names.end());
      EXPECT_EQ(listNames(directory.path), names);
    }
  }
}

}  // namespace
