// The words after a stop: an archive taken for the nodelist is named by its kind, and a control
// byte in a name the user typed (a CR from a DOS batch file, say) never breaks the "netdelt: "
// line, which scripts read as one line.
#include <gtest/gtest.h>

#include <filesystem>

#include "robustness/small_net.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

TEST(StopWords, EveryArchiveKindIsNamed) {
  struct Case {
    std::string head;   // the archive's first bytes
    std::string words;  // after "netdelt: "
  };
  const std::string noZone = "NODELIST.Z01 has no line \"Zone,2,\": check the zone of 2:100, or whether this is the "
                             "whole nodelist";
  const std::vector<Case> cases = {
      {std::string("PK\x03\x04", 4), "NODELIST.Z01 is a zip archive, not a nodelist: unpack it"},
      {"Rar!\x1a\x07", "NODELIST.Z01 is a RAR archive, not a nodelist: unpack it"},
      {"7z\xbc\xaf\x27\x1c", "NODELIST.Z01 is a 7-Zip archive, not a nodelist: unpack it"},
      {"\x1f\x8b\x08", "NODELIST.Z01 is compressed with gzip, not a nodelist: unpack it"},
      {"\x60\xea", "NODELIST.Z01 is an ARJ archive, not a nodelist: unpack it"},
      {std::string("\x21\x00-lh5-", 7), "NODELIST.Z01 is an LHA archive, not a nodelist: unpack it"},
      {"\x1a\x08", "NODELIST.Z01 is an ARC archive, not a nodelist: unpack it"},
      {"\x1a\x01", "NODELIST.Z01 is an ARC archive, not a nodelist: unpack it"},
      {"\x1a\x14", "NODELIST.Z01 is an ARC archive, not a nodelist: unpack it"},
      // Next to the marks, but none of them.
      {"\x1a\x15", noZone},
      {"-lh5-", noZone},
      {"Rar?", noZone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.head));
    ScratchDir directory;
    std::string bytes = c.head + std::string(64, '\0');
    writeBytes(directory.file("NODELIST.Z01"), bytes);
    RunResult run = runNetdelt(directory.path, {"2:100"});
    EXPECT_EQ(expectFatalReport(run.err, "Error 62 seekSection\r\n"), c.words);
    EXPECT_EQ(run.status, 62);
    EXPECT_TRUE(readBytes(directory.file("NODELIST.Z01")) == bytes);
  }
}

TEST(StopWords, AControlByteInATypedNameStaysOnTheLine) {
  if (getenv("NETDELT_RUNNER") != nullptr) GTEST_SKIP() << "Windows names hold no control bytes";
  const std::string list = nodelist({kNode1});
  struct Case {
    std::string what;
    std::vector<std::string> arguments;
    std::string report;
    std::string words;
    std::string folder = "";  // a directory of this name, where the data file is looked for
  };
  const std::vector<Case> cases = {
      {"a CR at the end of the net, as a DOS batch file leaves it",
       {"2:100\r"},
       "Error 62 seekSection\r\n",
       "NODELIST.001 has no line \"Host,100\\x0D,\" after \"Zone,2,\": check the net of 2:100\\x0D"},
      {"a CR LF inside the net",
       {"2:10\r\n0"},
       "Error 62 seekSection\r\n",
       "NODELIST.001 has no line \"Host,10\\x0D\\x0A0,\" after \"Zone,2,\": check the net of 2:10\\x0D\\x0A0"},
      {"a CR in the data file's name",
       {"Dnet\r.dat", "2:100"},
       "Error 75 openDataFile\r\n",
       "the data file net\\x0D.dat is not a plain file that may be written (a device, a pipe, a directory, a "
       "read-only file): name a data file with D",
       "net\r.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir directory;
    writeBytes(directory.file("NODELIST.001"), list);
    if (!c.folder.empty()) std::filesystem::create_directory(directory.file(c.folder));
    RunResult run = runNetdelt(directory.path, c.arguments);
    // One Error line, then one line of words that ends with the only CR LF after it.
    EXPECT_EQ(expectFatalReport(run.err, c.report), c.words);
    std::string words = run.err.substr(c.report.size());
    EXPECT_EQ(words.find('\r'), words.size() - 2) << testing::PrintToString(words);
  }
}

}  // namespace
