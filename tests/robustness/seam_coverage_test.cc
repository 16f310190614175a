// The check from outside that the platform's call table sees every call the process makes on
// files: the fault driver runs each scenario under strace, and the system calls strace lists
// must be, one for one and in order, those the table's calls make. Left out are the calls on the
// C library's own files (the loader's, the time zone's, under /etc, /usr, /lib and /proc), the
// memory it maps for itself, and the driver's log, written after the run. A file call made around the table would show here as
// one strace lists and the table does not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <map>

#include "fault_driver/fault_plan.h"
#include "robustness/net_scenario.h"
#include "robustness/seam_run.h"
#include "robustness/syscall_trace.h"

namespace {

// The system calls on files and descriptors that the table's calls make.
const std::string kTracedCalls = kFileCalls +
                                 ",read,pread64,fcntl,flock,link,linkat,faccessat,faccessat2,readlink,readlinkat,"
                                 "getdents64,mmap," +
                                 kStatCalls;

// The system calls one call of the table makes with glibc on Linux: `one` exactly once, then
// any number of `more` (opendir's look at what it opened, readdir's refills of its buffer).
struct Expansion {
  std::vector<std::string> one;
  std::vector<std::string> more;
};

const std::map<std::string, Expansion>& expansions() {
  static const std::vector<std::string> stats = {"fstat", "newfstatat", "stat", "lstat", "statx", "fstatat64"};
  static const std::map<std::string, Expansion> table = {
      {"open", {{"openat", "open"}, {}}},
      {"read", {{"read"}, {}}},
      {"pread", {{"pread64"}, {}}},
      {"write", {{"write"}, {}}},
      {"pwrite", {{"pwrite64"}, {}}},
      {"fsync", {{"fsync"}, {}}},
      {"close", {{"close"}, {}}},
      {"fstat", {stats, {}}},
      {"stat", {stats, {}}},
      {"lstat", {stats, {}}},
      {"fcntl", {{"fcntl"}, {}}},
      {"fchown", {{"fchown"}, {}}},
      {"fchmod", {{"fchmod"}, {}}},
      {"flock", {{"flock"}, {}}},
      {"unlink", {{"unlink", "unlinkat"}, {}}},
      {"rename", {{"rename", "renameat", "renameat2"}, {}}},
      {"linkat", {{"link", "linkat"}, {}}},
      {"faccessat", {{"faccessat", "faccessat2"}, {}}},
      {"readlink", {{"readlink", "readlinkat"}, {}}},
      {"sync_file_range", {{"sync_file_range"}, {}}},
      {"mmap", {{"mmap"}, {}}},
      {"opendir", {{"openat", "open"}, stats}},
      {"readdir", {{}, {"getdents64"}}},
      {"closedir", {{"close"}, {}}},
  };
  return table;
}

bool isIn(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool isTheLibrarysOwn(const TracedCall& call, const std::string& logPath) {
  // Memory the C library maps for itself is no file's.
  if (call.name == "mmap" && call.path.empty()) return true;
  for (const char* root : {"/etc/", "/usr/", "/lib", "/proc/"}) {
    if (call.path.rfind(root, 0) == 0) return true;
  }
  return call.path == logPath;
}

void expectTheTableSeesEveryCall(const NetScenario& scenario) {
  ScratchDir directory, listing;
  placeScenario(scenario, directory);
  std::string logPath = listing.file("calls");
  RunResult run;
  std::vector<TracedCall> traced =
      traceProgramCalls(faultDriverBinary(), {std::string(kCallLogVariable) + "=" + logPath}, directory.path,
                        scenario.arguments, kTracedCalls, run);
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<TracedCall> own;
  for (const TracedCall& call : traced) {
    if (!isTheLibrarysOwn(call, logPath)) own.push_back(call);
  }
  std::vector<SeamCall> seen = readSeamCalls(logPath);
  ASSERT_FALSE(seen.empty());
  std::size_t next = 0;
  auto describe = [&](std::size_t at) {
    return at < own.size() ? own[at].name + "(" + own[at].path + ")" : std::string("the end");
  };
  for (std::size_t at = 0; at < seen.size(); ++at) {
    const SeamCall& call = seen[at];
    SCOPED_TRACE("call " + std::to_string(at + 1) + " of the table: " + call.name + " " + call.path);
    auto found = expansions().find(call.name);
    ASSERT_NE(found, expansions().end()) << "a call the check does not know";
    const Expansion& expansion = found->second;
    if (!expansion.one.empty()) {
      ASSERT_TRUE(next < own.size() && isIn(expansion.one, own[next].name)) << "strace lists " << describe(next);
      ++next;
    }
    while (next < own.size() && isIn(expansion.more, own[next].name)) ++next;
  }
  EXPECT_EQ(next, own.size()) << "a file call the table did not see: " << describe(next);
  std::printf("[ seam     ] %zu calls through the table, %zu system calls on files\n", seen.size(), own.size());
}

TEST(SeamCoverage, TheTableSeesEveryFileCallOfTheProcess) {
  if (std::getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  for (bool makenl : {false, true}) {
    SCOPED_TRACE(makenl ? "MAKENL mode" : "nodelist mode");
    expectTheTableSeesEveryCall(comparisonScenario(makenl));
    expectTheTableSeesEveryCall(firstBuildScenario(makenl));
  }
}

}  // namespace
