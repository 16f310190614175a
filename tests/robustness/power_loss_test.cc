// A power loss right after a completed run, and one as the data file is about to take its new
// name: the run's files are on a loop-mounted ext4 image, and the image is copied the moment the
// run ends, before anything else can push the page cache to it. The copy is what a disk would
// hold after the power went: mounted (its journal replayed), it must hold the new report beside
// the new data file after a completed run, and the data file before the run as its backup (in
// place of an older one), since the program synced them all and their directory before it ended;
// and the new report beside the old data file when the power goes before the data file's rename,
// since the report's rename was synced before that rename was made (the next run reports the
// same changes again). The image is mounted with noauto_da_alloc, so that ext4 does not push a
// renamed file's contents on its own: only the program's own syncs count, as on other file
// systems. Needs root and loop devices; the test says so and is skipped where they cannot be had
// (the order of syncs and renames, and the crash states it allows, are checked on every machine
// by ReportSafety.TheCopiesAreSyncedThenEachRenameIsSyncedBeforeTheNext).
#include <gtest/gtest.h>
#include <unistd.h>

#include "robustness/net_scenario.h"
#include "robustness/small_net.h"
#include "robustness/syscall_trace.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

bool succeeds(const std::vector<std::string>& command, const std::string& directory) {
  return runCommand(command, directory).status == 0;
}

// A file system image mounted on a folder, unmounted again when the object goes away.
struct Mounted {
  std::string image, folder;
  bool mounted = false;
  Mounted(const std::string& imagePath, const std::string& folderPath) : image(imagePath), folder(folderPath) {
    mounted =
        succeeds({"mkdir", "-p", folder}, "/") && succeeds({"mount", "-o", "loop,noauto_da_alloc", image, folder}, "/");
  }
  ~Mounted() {
    if (mounted) runCommand({"umount", folder}, "/");
  }
  Mounted(const Mounted&) = delete;
  Mounted& operator=(const Mounted&) = delete;
};

// The run on a fresh image, `prefix` in front of it; then the image as the power left it.
// False (with the reason in `skipped`) where no image can be made or mounted.
bool runOnImage(const ScratchDir& work, const std::vector<std::string>& prefix, const std::string& copy,
                std::string& skipped) {
  const std::string image = work.file("disk.img");
  if (!succeeds({"truncate", "-s", "64M", image}, work.path) ||
      !succeeds({"mkfs.ext4", "-q", "-F", image}, work.path)) {
    skipped = "mkfs.ext4 is not there";
    return false;
  }
  Mounted disk(image, work.file("disk"));
  if (!disk.mounted) {
    skipped = "this machine cannot mount a loop device";
    return false;
  }
  writeBytes(disk.folder + "/NODELIST.001", nodelist({kDown1}));
  writeBytes(disk.folder + "/netdelt.dat", kStored);
  writeBytes(disk.folder + "/netdelt.txt", crlf({"last week's report"}));
  writeBytes(disk.folder + "/netdelt.dat.bak", "an older week's backup");
  // What was there before the run is on the disk.
  EXPECT_TRUE(succeeds({"sync"}, work.path));
  runNetdeltUnder(prefix, disk.folder, {"2:100"});
  // The power goes now: only what reached the disk is in the copy.
  EXPECT_TRUE(succeeds({"cp", image, copy}, work.path));
  return true;
}

const std::string kNewReport =
    reportHeaderLines("2", "100") + crlf({kNode1MarkedDown, "100/2 Cid Two, Gamma Glen has disappeared.",
                                          "100/2 Cid Two, Gamma Glen has been deleted from nodelist"});

// One completed run on a fresh image under `prefix` (strace's faults, or nothing), then the
// image as the disk would hold it had the power gone at the run's end.
void expectEverythingNewAfterThePowerWent(const std::vector<std::string>& prefix) {
  ScratchDir work;
  const std::string copy = work.file("after.img");
  std::string skipped;
  if (!runOnImage(work, prefix, copy, skipped)) GTEST_SKIP() << skipped;
  Mounted after(copy, work.file("after"));
  ASSERT_TRUE(after.mounted);
  EXPECT_EQ(withoutTitleDateIfAny(readBytes(after.folder + "/netdelt.txt")), kNewReport);
  EXPECT_TRUE(readBytes(after.folder + "/netdelt.dat") == kHostRecord + kDown1Record)
      << describeRecords(readBytes(after.folder + "/netdelt.dat"));
  EXPECT_TRUE(readBytes(after.folder + "/netdelt.dat.bak") == kStored)
      << describeRecords(readBytes(after.folder + "/netdelt.dat.bak"));
  EXPECT_FALSE(pathExists(after.folder + "/netdelt.$$o"));
  EXPECT_FALSE(pathExists(after.folder + "/netdelt.$$$"));
  EXPECT_FALSE(pathExists(after.folder + "/netdelt.$$b"));
}

TEST(PowerLoss, AfterACompletedRunTheReportAndTheDataFileAreBothNewAndTheBackupTheOldDataFile) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "the Windows program runs on no loop device";
  if (geteuid() != 0) GTEST_SKIP() << "mounting a loop device needs root";
  expectEverythingNewAfterThePowerWent({});
}

// Without hard links the backup is a copy: synced before it takes its name.
TEST(PowerLoss, WithoutHardLinksTheBackupCopyIsWholeToo) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "the Windows program runs on no loop device";
  if (geteuid() != 0) GTEST_SKIP() << "mounting a loop device needs root";
  expectEverythingNewAfterThePowerWent(injectEach({{"linkat", "error=EPERM"}}));
}

TEST(PowerLoss, BeforeTheDataFilesRenameTheNewReportIsOnTheDisk) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "the Windows program runs on no loop device";
  if (geteuid() != 0) GTEST_SKIP() << "mounting a loop device needs root";
  // The data file's rename, as a run lists it.
  ScratchDir probe;
  writeBytes(probe.file("NODELIST.001"), nodelist({kDown1}));
  writeBytes(probe.file("netdelt.dat"), kStored);
  RunResult listed;
  std::vector<std::string> kill;
  for (const TracedCall& call : traceCalls(probe.path, {"2:100"}, kRenameCalls, listed)) {
    if (call.fileName() == "netdelt.$$$") kill = injectAt(call.name, call.occurrence, "signal=KILL");
  }
  ASSERT_FALSE(kill.empty());
  ScratchDir work;
  const std::string copy = work.file("after.img");
  std::string skipped;
  if (!runOnImage(work, kill, copy, skipped)) GTEST_SKIP() << skipped;
  Mounted after(copy, work.file("after"));
  ASSERT_TRUE(after.mounted);
  EXPECT_EQ(withoutTitleDateIfAny(readBytes(after.folder + "/netdelt.txt")), kNewReport);
  EXPECT_TRUE(readBytes(after.folder + "/netdelt.dat") == kStored)
      << describeRecords(readBytes(after.folder + "/netdelt.dat"));
}

}  // namespace
