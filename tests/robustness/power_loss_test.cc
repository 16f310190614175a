// A power loss right after a completed run: the run's files are on a loop-mounted ext4 image,
// and the image is copied the moment the run ends, before anything else can push the page
// cache to it. The copy is what a disk would hold after the power went: mounted (its journal
// replayed), it must hold the new report beside the new data file, and the data file before
// the run as its backup (in place of an older one), since the program synced them all and
// their directory before it ended. The image is mounted with noauto_da_alloc, so that ext4
// does not push a renamed file's contents on its own: only the program's own syncs count, as
// on other file systems. Needs root and loop devices; the test says so and is skipped where
// they cannot be had (the order of syncs and renames is checked on every machine by
// ReportSafety.TheCopiesAreSyncedThenRenamedThenTheDirectorySynced).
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

// One completed run on a fresh ext4 image under `prefix` (strace's faults, or nothing), then
// the image as the disk would hold it had the power gone at the run's end.
void expectEverythingNewAfterThePowerWent(const std::vector<std::string>& prefix) {
  ScratchDir work;
  const std::string image = work.file("disk.img");
  ASSERT_TRUE(succeeds({"truncate", "-s", "64M", image}, work.path));
  if (!succeeds({"mkfs.ext4", "-q", "-F", image}, work.path)) GTEST_SKIP() << "mkfs.ext4 is not there";
  const std::string lastReport = crlf({"last week's report"});
  const std::string edition = nodelist({kDown1});
  const std::string copy = work.file("after.img");
  {
    Mounted disk(image, work.file("disk"));
    if (!disk.mounted) GTEST_SKIP() << "this machine cannot mount a loop device";
    writeBytes(disk.folder + "/NODELIST.001", edition);
    writeBytes(disk.folder + "/netdelt.dat", kStored);
    writeBytes(disk.folder + "/netdelt.txt", lastReport);
    writeBytes(disk.folder + "/netdelt.dat.bak", "an older week's backup");
    // What was there before the run is on the disk.
    ASSERT_TRUE(succeeds({"sync"}, work.path));
    RunResult run = runNetdeltUnder(prefix, disk.folder, {"2:100"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The power goes now: only what reached the disk is in the copy.
    ASSERT_TRUE(succeeds({"cp", image, copy}, work.path));
  }
  Mounted after(copy, work.file("after"));
  ASSERT_TRUE(after.mounted);
  EXPECT_EQ(
      withoutTitleDateIfAny(readBytes(after.folder + "/netdelt.txt")),
      reportHeaderLines("2", "100") + crlf({kNode1MarkedDown, "100/2 Cid Two, Gamma Glen has disappeared.",
                                            "100/2 Cid Two, Gamma Glen has been deleted from nodelist"}));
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

}  // namespace
