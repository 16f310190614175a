// The temporary file netdelt.$$$ cannot be turned against the user: a symbolic link under
// that name, planted before the run or appearing after the program looked, is neither
// followed nor written through, in MAKENL mode (the converted MAKENL.CTL), at the compaction
// and at the end of a first build (the new data file). The run stops with error 75, the
// link's target (here a file outside the run's directory) keeps its bytes, the data file keeps
// the bytes it had before the run and no report is left where there was none; once the link is
// gone, the next run completes.
#include <gtest/gtest.h>
#include <unistd.h>

#include "robustness/directory_snapshot.h"
#include "robustness/net_scenario.h"
#include "robustness/small_net.h"
#include "robustness/stop_case.h"
#include "robustness/syscall_trace.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

const std::string kVictimBytes = "Someone else's file: it must keep these bytes.\r\n";

// Node 1 goes down and node 2 is gone; a first build of the same edition stores the same.
const std::string kEdition = nodelist({kDown1});
const std::string kCompacted = kHostRecord + kDown1Record;

// After the link is removed the run completes as if nothing had happened.
void expectNextRunCompletes(const ScratchDir& directory, const std::vector<std::string>& arguments) {
  ASSERT_EQ(std::remove(directory.file("netdelt.$$$").c_str()), 0);
  RunResult next = runNetdelt(directory.path, arguments);
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == kCompacted)
      << describeRecords(readBytes(directory.file("netdelt.dat")));
}

TEST(TemporaryFile, APlantedLinkIsNotFollowed) {
  ScratchDir outside;
  std::string victim = outside.file("victim");
  std::string absent = outside.file("never-created");
  std::string control = crlf({kHost, kDown1});
  for (const std::string& target : {victim, absent}) {
    writeBytes(victim, kVictimBytes);
    auto plant = [&target](const ScratchDir& directory) { plantLink(directory, target, "netdelt.$$$"); };
    const std::vector<Stop> stops = {
        {.title = "compaction, link to " + target,
         .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}},
         .arguments = {"2:100"},
         .console = console(consoleUpToReport()),
         .err = "Error 75 compactDataFile\r\n",
         .status = 75,
         .after = {{"NODELIST.001", kEdition},
                   {"netdelt.dat", kStored},
                   {"netdelt.$$$", linkTo(target)}},
         .prepare = plant},
        {.title = "first build, link to " + target,
         .before = {{"NODELIST.001", kEdition}},
         .arguments = {"2:100"},
         .console = console(consoleUpToReport(true)),
         .err = "Error 75 buildDatabase\r\n",
         .status = 75,
         .after = {{"NODELIST.001", kEdition},
                   {"netdelt.$$$", linkTo(target)}},
         .prepare = plant},
        {.title = "MAKENL mode, link to " + target,
         .before = {{"MAKENL.CTL", control}, {"netdelt.dat", kStored}},
         .arguments = {"MAKENL", "2:100"},
         .console = console({"Processing MAKENL.CTL . . ."}),
         .err = "Error 75 convertMakenlControl\r\n",
         .status = 75,
         .after = {{"MAKENL.CTL", control}, {"netdelt.dat", kStored}, {"netdelt.$$$", linkTo(target)}},
         .prepare = plant},
    };
    for (const Stop& stop : stops) {
      expectStop(stop,
                 [&stop](const ScratchDir& directory) { expectNextRunCompletes(directory, stop.arguments); });
      EXPECT_EQ(readBytes(victim), kVictimBytes);
      EXPECT_FALSE(pathExists(absent));
    }
  }
}

TEST(TemporaryFile, ALinkThatAppearsAfterTheCheckIsNotFollowed) {
  // The compaction looks at netdelt.$$$ before it creates its copy; a link put there in
  // between is what the program meets when that look is answered "no such file".
  ScratchDir outside;
  std::string victim = outside.file("victim");
  writeBytes(victim, kVictimBytes);
  ScratchDir probe;
  writeBytes(probe.file("NODELIST.001"), kEdition);
  writeBytes(probe.file("netdelt.dat"), kStored);
  // The same entries as in the run: the directory search looks at each of them.
  plantLink(probe, victim, "netdelt.$$$");
  RunResult listed;
  TracedCall look;
  for (const TracedCall& call : traceCalls(probe.path, {"2:100"}, kStatCalls, listed)) {
    // The directory searches look at the name too, before; the compaction's look is the last.
    // A look by name has no descriptor (an fstat has one).
    if (call.descriptor < 0 && call.fileName() == "netdelt.$$$") look = call;
  }
  ASSERT_NE(look.occurrence, 0) << "the compaction's look at netdelt.$$$ was not found";
  expectStop(
      {.title = "a link after the look",
       .before = {{"NODELIST.001", kEdition}, {"netdelt.dat", kStored}},
       .arguments = {"2:100"},
       .console = console(consoleUpToReport()),
       .err = "Error 75 compactDataFile\r\n",
       .status = 75,
       .after = {{"NODELIST.001", kEdition},
                 {"netdelt.dat", kStored},
                 {"netdelt.$$$", linkTo(victim)}},
       .prepare = [&victim](const ScratchDir& directory) { plantLink(directory, victim, "netdelt.$$$"); },
       .prefix = injectAt(look.name, look.occurrence, "error=ENOENT")});
  EXPECT_EQ(readBytes(victim), kVictimBytes);
}

TEST(TemporaryFile, AStalePlainFileIsDeletedNotWrittenThrough) {
  // A stale copy, even one that shares its contents with another name (a hard link), is
  // deleted by name, by the MAKENL conversion and by the compaction alike: the other name keeps
  // its bytes, and the run ends normally.
  ScratchDir outside;
  std::string victim = outside.file("victim");
  for (bool makenl : {false, true}) {
    for (bool hardLink : {false, true}) {
      SCOPED_TRACE(std::string(makenl ? "MAKENL mode, " : "nodelist mode, ") +
                   (hardLink ? "a hard link" : "a plain file"));
      ScratchDir directory;
      if (makenl) {
        writeBytes(directory.file("MAKENL.CTL"), crlf({kHost, kDown1}));
      } else {
        writeBytes(directory.file("NODELIST.001"), kEdition);
      }
      writeBytes(directory.file("netdelt.dat"), kStored);
      writeBytes(victim, kVictimBytes);
      if (hardLink) {
        // The scratch directories share one file system, the system's temporary directory.
        ASSERT_EQ(::link(victim.c_str(), directory.file("netdelt.$$$").c_str()), 0);
      } else {
        writeBytes(directory.file("netdelt.$$$"), kVictimBytes);
      }
      RunResult run = runNetdelt(directory.path, makenl ? std::vector<std::string>{"MAKENL", "2:100"}
                                                        : std::vector<std::string>{"2:100"});
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(readBytes(directory.file("netdelt.dat")) == kCompacted);
      EXPECT_FALSE(pathExists(directory.file("netdelt.$$$")));
      EXPECT_EQ(readBytes(victim), kVictimBytes);
    }
  }
}

}  // namespace
