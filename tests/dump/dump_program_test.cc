// netdelt-dump end to end: the built program run in a fresh directory on small data files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "run_dump.h"
#include "support/nodelist_text.h"
#include "support/scratch.h"

namespace {

// A net of five invented nodes: every status, node -1 and 32768 as stored, a name that fills
// its field, CP437 letters, a comma and quotes, and the three bytes TSV must not let through.
std::string fixture() {
  // The order matters beyond the listings: short.dat is the first 160 bytes of this text, so the
  // first two records are the ones that test expects to see listed before the piece. In the
  // literals, a digit or a letter from a to f right after \x81 or \x84 would be read as part of
  // the escape.
  return recordBytes(NodeStatus::Listed, 0, "Ann Harrow", "Millbrook") +
         recordBytes(NodeStatus::Down, 5, "Wilhelmina Ostergaard-Fennimore Bl\x81m", "M\x81hlbach") +
         recordBytes(NodeStatus::Removed, -1, "J\x84rvi Lind", "Eastfield") +
         recordBytes(NodeStatus::Listed, -32768, "Ole \"Bud\" Brand, Jr", "Far Moor") +
         recordBytes(std::uint8_t{7}, 12, "Al\tBo\\Cy\r\nDee", "");
}

// The tab, backslash, CR and LF in the last sysop come out as two-character escapes, so each
// record stays one line of five fields; the quotes and the comma need nothing here. Status 7 has
// no name and is shown as its number, and the empty town leaves a tab before the line end.
const std::string kTsv =
    "record\tnode\tstatus\tsysop\ttown\n"
    "1\t0\tListed\tAnn Harrow\tMillbrook\n"
    "2\t5\tDown\tWilhelmina Ostergaard-Fennimore Blüm\tMühlbach\n"
    "3\t-1\tRemoved\tJärvi Lind\tEastfield\n"
    "4\t-32768\tListed\tOle \"Bud\" Brand, Jr\tFar Moor\n"
    "5\t12\t7\tAl\\tBo\\\\Cy\\r\\nDee\t\n";

// CSV keeps the tab, backslash, CR and LF as they are and quotes the field instead, so record 5
// runs over two lines. Record 4 is quoted for its comma and quotes, with each inner quote doubled.
const std::string kCsv =
    "record,node,status,sysop,town\n"
    "1,0,Listed,Ann Harrow,Millbrook\n"
    "2,5,Down,Wilhelmina Ostergaard-Fennimore Blüm,Mühlbach\n"
    "3,-1,Removed,Järvi Lind,Eastfield\n"
    "4,-32768,Listed,\"Ole \"\"Bud\"\" Brand, Jr\",Far Moor\n"
    "5,12,7,\"Al\tBo\\Cy\r\nDee\",\n";

// As kTsv, but with \x81 and \x84 left as the stored bytes: --raw turns off the change to UTF-8,
// not the escapes.
const std::string kRawTsv =
    "record\tnode\tstatus\tsysop\ttown\n"
    "1\t0\tListed\tAnn Harrow\tMillbrook\n"
    "2\t5\tDown\tWilhelmina Ostergaard-Fennimore Bl\x81m\tM\x81hlbach\n"
    "3\t-1\tRemoved\tJ\x84rvi Lind\tEastfield\n"
    "4\t-32768\tListed\tOle \"Bud\" Brand, Jr\tFar Moor\n"
    "5\t12\t7\tAl\\tBo\\\\Cy\\r\\nDee\t\n";

// The quoting is that of kCsv; here too only the letters above ASCII differ.
const std::string kRawCsv =
    "record,node,status,sysop,town\n"
    "1,0,Listed,Ann Harrow,Millbrook\n"
    "2,5,Down,Wilhelmina Ostergaard-Fennimore Bl\x81m,M\x81hlbach\n"
    "3,-1,Removed,J\x84rvi Lind,Eastfield\n"
    "4,-32768,Listed,\"Ole \"\"Bud\"\" Brand, Jr\",Far Moor\n"
    "5,12,7,\"Al\tBo\\Cy\r\nDee\",\n";

// Also the whole listing expected of an empty file: the header does not wait for a first record.
const std::string kTsvHeader = "record\tnode\tstatus\tsysop\ttown\n";
const std::string kCsvHeader = "record,node,status,sysop,town\n";

// Names and contents of a directory's plain files, to show that a run left them all as they
// were. Anything else is only named: opening a pipe to read it would wait for a writer.
std::map<std::string, std::string> snapshot(const ScratchDir& dir) {
  // A map sorts by name, so two snapshots compare equal whatever order the directory gives its
  // entries in.
  std::map<std::string, std::string> files;
  for (const std::string& name : listNames(dir.path)) {
    files[name] =
        std::filesystem::is_regular_file(dir.file(name)) ? readBytes(dir.file(name)) : "(not a file)";
  }
  return files;
}

TEST(DumpProgram, ListsTheRecordsInEachFormat) {
  struct Case {
    std::vector<std::string> arguments;
    std::string out;
  };
  // Options may stand before or after FILE, the last --format counts, and -- ends the options, so
  // that a name beginning with a dash can be a FILE.
  const std::vector<Case> cases = {
      {{"net123.dat"}, kTsv},
      {{"--format=tsv", "net123.dat"}, kTsv},
      {{"--format=csv", "net123.dat"}, kCsv},
      {{"--raw", "net123.dat"}, kRawTsv},
      {{"net123.dat", "--raw", "--format=csv"}, kRawCsv},
      {{"--format=csv", "--format=tsv", "net123.dat"}, kTsv},
      {{"--", "-net.dat"}, kTsv},
      {{"empty.dat"}, kTsvHeader},
      {{"--format=csv", "empty.dat"}, kCsvHeader},
  };
  ScratchDir dir;
  writeBytes(dir.file("net123.dat"), fixture());
  writeBytes(dir.file("-net.dat"), fixture());
  writeBytes(dir.file("empty.dat"), "");
  // A read-only file has to list like the others; asking to open it for writing as well would fail
  // for an ordinary user.
  chmod(dir.file("net123.dat").c_str(), 0444);
  const auto before = snapshot(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    RunResult run = runDump(dir.path, c.arguments);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
  }
  // One check after all the runs is enough, as they share the directory: a file left behind or
  // changed by one of them shows here.
  EXPECT_EQ(snapshot(dir), before);
}

// With no FILE, netdelt.dat as netdelt itself finds it: that exact name first, else the same
// name in other letters, as a directory copied from DOS has it. A FILE given is found the same
// way, as netdelt finds the name of its D option.
TEST(DumpProgram, FindsTheDataFileInAnyLetterCase) {
  struct Case {
    std::vector<std::string> present;
    std::string listed;
    std::vector<std::string> arguments = {};
  };
  // The rows with two spellings of one name need a file system that tells letter case apart;
  // elsewhere the second file would replace the first. The last two rows ask for each of the same
  // two files in turn, so neither can pass by a fixed preference for capitals or small letters.
  const std::vector<Case> cases = {
      {{"NETDELT.DAT"}, "NETDELT.DAT"},
      {{"NetDelt.Dat", "other.dat"}, "NetDelt.Dat"},
      {{"netdelt.dat", "NETDELT.DAT"}, "netdelt.dat"},
      {{"NET123.DAT", "netdelt.dat"}, "NET123.DAT", {"net123.dat"}},
      {{"Net123.Dat"}, "Net123.Dat", {"--raw", "NET123.DAT"}},
      {{"net123.dat", "NET123.DAT"}, "NET123.DAT", {"NET123.DAT"}},
      {{"net123.dat", "NET123.DAT"}, "net123.dat", {"net123.dat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.present) + testing::PrintToString(c.arguments));
    // Each case needs a fresh directory, or a spelling left by an earlier row could be the one
    // found.
    ScratchDir dir;
    // Each file's one record names the file, so the line shows which one was read.
    for (const std::string& name : c.present)
      writeBytes(dir.file(name), recordBytes(NodeStatus::Listed, 1, name, "Westbank"));
    const auto before = snapshot(dir);
    RunResult run = runDump(dir.path, c.arguments);
    EXPECT_EQ(run.out, kTsvHeader + "1\t1\tListed\t" + c.listed + "\tWestbank\n");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(snapshot(dir), before);
  }
}

TEST(DumpProgram, ReportsEachFailureOnOneLineWithItsOwnStatus) {
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    int status;
    std::string errStart;  // after "netdelt-dump: "
    std::string out = "";
    std::string outputPath = "";
  };
  // Taken from the system, so the expected text follows the wording of the C library in use.
  const std::string noSuchFile = std::strerror(ENOENT);
  const std::string twoRecords = kTsvHeader + "1\t0\tListed\tAnn Harrow\tMillbrook\n" +
                                 "2\t5\tDown\tWilhelmina Ostergaard-Fennimore Blüm\tMühlbach\n";
  // Status 1 is for the command line, 2 for a file that cannot be opened, 3 for a file that ends
  // in a piece of a record and 4 for output that cannot be written. With status 3 the whole
  // records are still listed. /dev/full refuses writes with ENOSPC, and as the output goes there,
  // nothing is expected in the captured text.
  const std::vector<Case> cases = {
      {"no FILE and no data file", {}, 2, "cannot open 'netdelt.dat': " + noSuchFile + "; "},
      {"a FILE that is not there", {"gone.dat"}, 2, "cannot open 'gone.dat': " + noSuchFile + "; "},
      {"a directory", {"subdir"}, 2, "cannot open 'subdir': it is a directory, not a plain file; "},
      {"a pipe, which would hold the open", {"fifo"}, 2, "cannot open 'fifo': it is a pipe, not a plain"},
      {"a device", {"/dev/zero"}, 2, "cannot open '/dev/zero': it is a device, not a plain file; "},
      {"two records and a piece", {"short.dat"}, 3, "'short.dat' is 160 bytes, not whole 75-byte records: "
       "the last 10 bytes are a piece", twoRecords},
      {"less than one record", {"--format=csv", "tiny.dat"}, 3, "'tiny.dat' is 10 bytes", kCsvHeader},
      {"an unknown option", {"--colour", "net123.dat"}, 1, "unknown option '--colour'; usage: netdelt-dump "},
      {"an unknown format", {"--format=xml"}, 1, "unknown format 'xml' (tsv or csv); usage: "},
      {"two FILEs", {"net123.dat", "short.dat"}, 1, "more than one FILE: 'net123.dat' and 'short.dat'; "},
      {"a full disk", {"net123.dat"}, 4, "cannot write the listing: " + std::string(std::strerror(ENOSPC)), "",
       "/dev/full"},
  };
  ScratchDir dir;
  writeBytes(dir.file("net123.dat"), fixture());
  // Two records of 75 bytes and 10 bytes of the third.
  writeBytes(dir.file("short.dat"), fixture().substr(0, 160));
  writeBytes(dir.file("tiny.dat"), fixture().substr(0, 10));
  mkdir(dir.file("subdir").c_str(), 0755);
  // Nobody writes to this pipe, so a blocking open for reading would hang the test rather than
  // fail it.
  mkfifo(dir.file("fifo").c_str(), 0644);
  const auto before = snapshot(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunResult run = runDump(dir.path, c.arguments, c.outputPath);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, c.out);
    const std::string errStart = "netdelt-dump: " + c.errStart;
    EXPECT_EQ(run.err.substr(0, errStart.size()), errStart) << run.err;
    // The first line feed must be the last byte. With empty text both sides are npos, and then it
    // is the comparison above that fails.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
  }
  EXPECT_EQ(snapshot(dir), before);
}

TEST(DumpProgram, HelpGoesToStandardOutput) {
  ScratchDir dir;
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    // The unknown option after the help option must not count; without the help option before it,
    // the run would end with status 1.
    RunResult run = runDump(dir.path, {option, "--unknown"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("usage: netdelt-dump [--format=tsv|csv] [--raw] [FILE]\n", 0), 0u) << run.out;
  }
  EXPECT_TRUE(listNames(dir.path).empty());
}

}  // namespace
