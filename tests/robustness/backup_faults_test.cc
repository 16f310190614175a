// The backup of the data file where a hard link cannot be had: a file system without them (FAT
// refuses every link with EPERM), a data file that is a link to another file system (EXDEV), a
// file with all the names it may have (EMLINK) get a synced copy instead; any other failure, and
// a copy that cannot be made, a warning and no backup, and the run completes. strace makes the
// link fail as such a file system does.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "robustness/directory_snapshot.h"
#include "robustness/small_net.h"
#include "robustness/syscall_trace.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

const std::string& kEdition = kDown1Edition;
const std::string& kAfter = kDown1DataAfter;
const std::string& kReport = kDown1Report;

std::string notKept(const std::string& reason) {
  return "netdelt: netdelt.dat as it was before this run could not be kept as netdelt.dat.bak (" + reason +
         "): the run went on without it\r\n";
}

TEST(BackupFaults, WithoutHardLinksTheBackupIsACopy) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  // ENOTSUP is EOPNOTSUPP on Linux.
  for (const char* error : {"EPERM", "EXDEV", "EMLINK", "EOPNOTSUPP"}) {
    SCOPED_TRACE(error);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), kEdition);
    writeBytes(directory.file("netdelt.dat"), kStored);
    // Bits the umask would take from a new file are the copy's all the same.
    chmod(directory.file("netdelt.dat").c_str(), 0666);
    // A stale copy of a run killed while it copied is replaced.
    writeBytes(directory.file("netdelt.$$b"), "stale");
    RunResult run = runNetdeltUnder(injectEach({{"linkat", std::string("error=") + error}}), directory.path, {"2:100"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    expectSnapshot(
        snapshotOf(directory.path),
        {{"NODELIST.001", kEdition}, {"netdelt.dat", kAfter}, {"netdelt.dat.bak", kStored}, {"netdelt.txt", kReport}});
    struct stat backup {};
    ASSERT_EQ(lstat(directory.file("netdelt.dat.bak").c_str(), &backup), 0);
    EXPECT_EQ(backup.st_nlink, 1u);
    EXPECT_EQ(backup.st_mode & 07777, 0666u);
  }
}

TEST(BackupFaults, ABackupThatCannotBeMadeIsAWarningAndTheRunCompletes) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "strace runs the program itself";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> faults;
    std::string err;
    Snapshot left;  // besides the net's new files
  };
  const std::vector<Case> cases = {
      {"the link refused", {{"linkat", "error=EACCES"}}, notKept("Permission denied"), {}},
      {"a read-only directory", {{"linkat", "error=EROFS"}}, notKept("Read-only file system"), {}},
      {"the old backup cannot be removed",
       {{"unlink", "error=EACCES"}, {"unlinkat", "error=EACCES"}},
       notKept("Permission denied"),
       {{"netdelt.dat.bak", "an older backup"}}},
      // Where the copy would be made stands a directory: it is left, and so is the run.
      {"the copy cannot be made",
       {{"linkat", "error=EPERM"}},
       notKept("File exists"),
       {{"netdelt.$$b", directoryEntry()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), kEdition);
    writeBytes(directory.file("netdelt.dat"), kStored);
    for (const auto& [name, bytes] : c.left) {
      if (bytes == directoryEntry()) {
        std::filesystem::create_directory(directory.file(name));
      } else {
        writeBytes(directory.file(name), bytes);
      }
    }
    RunResult run = runNetdeltUnder(injectEach(c.faults), directory.path, {"2:100"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, c.err);
    Snapshot expected = {{"NODELIST.001", kEdition}, {"netdelt.dat", kAfter}, {"netdelt.txt", kReport}};
    expected.insert(c.left.begin(), c.left.end());
    expectSnapshot(snapshotOf(directory.path), expected);
  }
}

}  // namespace
