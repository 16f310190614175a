// A data file that another program cuts short while a run reads its records where they lie
// (mapped): the bytes it lost read as zeros, never as a crash, and the run stops with error 62,
// as a read that comes back short stops it, before it has put anything in place.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/file.h"
#include "platform/system_calls.h"
#include "run/netdelt_main.h"
#include "support/nodelist_text.h"
#include "support/scratch.h"

namespace {

// A host and 240 nodes: a data file of 18,075 bytes, five pages. `without` is left out.
std::string netOf240(int without = 0) {
  std::string text = "Zone,2,Zone_Two,Somewhere,Z_Coord,1,9600,CM\r\nHost,100,Net_100,Town,Host_Sysop,1,9600,CM\r\n";
  for (int node = 1; node <= 240; ++node) {
    const std::string n = std::to_string(node);
    if (node != without) text += "," + n + ",Node_" + n + ",Town_" + n + ",Sysop_" + n + ",1,9600,CM\r\n";
  }
  return text + "\x1a";
}

// Where a cut is made, and when: the file's name and its new length, once it is mapped.
std::string cutName;
off_t cutLength = 0;

void cutOnce() {
  if (!cutName.empty() && ::truncate(cutName.c_str(), cutLength) != 0) std::perror("truncate");
  cutName.clear();
}

// Cut as soon as the file is mapped.
void* mapThenCut(void* address, size_t size, int protection, int flags, int descriptor, off_t offset) {
  void* mapped = platform::kSystemCalls.mmap(address, size, protection, flags, descriptor, offset);
  cutOnce();
  return mapped;
}

// Cut once the pass is over: the first look at the new data file's name (whether the run
// writes one or, changing nothing, only makes sure none is there).
bool isTheNewDataFile(const char* path) {
  const std::string name = path;
  return name.size() >= 11 && name.compare(name.size() - 11, 11, "netdelt.$$$") == 0;
}
int lookThenCut(const char* path, struct stat* info) {
  if (isTheNewDataFile(path)) cutOnce();
  return platform::kSystemCalls.lstat(path, info);
}
int openThenCut(const char* path, int flags, mode_t mode) {
  if (isTheNewDataFile(path)) cutOnce();
  return platform::kSystemCalls.open(path, flags, mode);
}

int runIn(const ScratchDir& dir, std::vector<std::string> words) {
  CurrentDirectory here(dir.path);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  return netdeltMain(static_cast<int>(words.size()), argv.data());
}

// Lengths within the first page (no fault: the bytes past the end read as zeros), at a page's
// end and past the first page (the later pages fault and read as zeros), and none at all.
const std::vector<off_t> kCuts = {0, 75 * 3 + 10, 4096, 4096 + 75};

TEST(DataFileCut, BytesCutFromAMappedFileReadAsZerosAndAreNoticed) {
  const std::string bytes(18000, 'x');
  for (off_t cut : kCuts) {
    SCOPED_TRACE("cut to " + std::to_string(cut));
    ScratchDir dir;
    writeBytes(dir.file("data"), bytes);
    File file = openFileOrStop(dir.file("data"), platform::OpenMode::Read, Place::OpenDataFile);
    FileBytes held = holdFileBytes(file, bytes.size(), Place::OpenDataFile);
    ASSERT_NE(held.mapping.bytes, nullptr);
    EXPECT_FALSE(fileBytesLost(file, held, Place::OpenDataFile));
    ASSERT_EQ(::truncate(dir.file("data").c_str(), cut), 0);
    std::size_t kept = 0, zeros = 0;
    for (std::size_t at = 0; at < held.size; ++at) {
      kept += held.data[at] == 'x';
      zeros += held.data[at] == 0;
    }
    EXPECT_EQ(kept, static_cast<std::size_t>(cut));
    EXPECT_EQ(zeros, bytes.size() - static_cast<std::size_t>(cut));
    EXPECT_TRUE(fileBytesLost(file, held, Place::OpenDataFile));
  }
  // A whole file is no loss, and the next mapping starts with none.
  ScratchDir dir;
  writeBytes(dir.file("data"), bytes);
  File file = openFileOrStop(dir.file("data"), platform::OpenMode::Read, Place::OpenDataFile);
  FileBytes held = holdFileBytes(file, bytes.size(), Place::OpenDataFile);
  ASSERT_NE(held.mapping.bytes, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(held.data), held.size), bytes);
  EXPECT_FALSE(fileBytesLost(file, held, Place::OpenDataFile));
}

TEST(DataFileCut, ARunWhoseDataFileIsCutWhileItReadsStopsWith62AndChangesNothing) {
  struct When {
    const char* what;
    bool afterThePass;
    int leftOut;  // a node the second edition leaves out; 0: the edition changes nothing
  };
  for (const When& when : {When{"as it is mapped", false, 0}, When{"after a pass that changes nothing", true, 0},
                           When{"after a pass that drops a node", true, 17}}) {
    for (off_t cut : kCuts) {
      SCOPED_TRACE(std::string(when.what) + ", cut to " + std::to_string(cut));
      ScratchDir dir;
      writeBytes(dir.file("NODELIST.001"), netOf240());
      ASSERT_EQ(runIn(dir, {"netdelt", "2:100"}), 0);
      const std::string report = readBytes(dir.file("netdelt.txt"));
      ASSERT_EQ(readBytes(dir.file("netdelt.dat")).size(), 241u * 75u);  // the host and its nodes
      writeBytes(dir.file("NODELIST.001"), netOf240(when.leftOut));
      cutName = dir.file("netdelt.dat");
      cutLength = cut;
      if (when.afterThePass) {
        platform::systemCalls.lstat = lookThenCut;
        platform::systemCalls.open = openThenCut;
      } else {
        platform::systemCalls.mmap = mapThenCut;
      }
      const int status = runIn(dir, {"netdelt", "2:100"});
      platform::systemCalls = platform::kSystemCalls;
      EXPECT_TRUE(cutName.empty()) << "no cut was made";
      EXPECT_EQ(status, 62);
      // The data file is what the cut left, the report the first run's, and no copy stays.
      EXPECT_EQ(readBytes(dir.file("netdelt.dat")).size(), static_cast<std::size_t>(cut));
      EXPECT_EQ(readBytes(dir.file("netdelt.txt")), report);
      EXPECT_EQ(listNames(dir.path), (std::vector<std::string>{"NODELIST.001", "netdelt.dat", "netdelt.txt"}));
    }
  }
}

}  // namespace

#endif  // _WIN32
