// Which of several files that fit the nodelist pattern a run reads: what a match is taken for
// (dated text, undated text, not text), the order of preference, and the N value that names one
// file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "nodelist/edition_choice.h"
#include "nodelist/file_search.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// The two editions are a week apart over a New Year, so the earlier one has the higher day number:
// 362 against 003. A choice by day number or by file extension would pick the wrong one.
const std::string kFirstLine1996 = ";A FidoNet Nodelist for Friday, December 27, 1996 -- Day number 362 : 11111";
const std::string kFirstLine1997 = ";A FidoNet Nodelist for Friday, January 3, 1997 -- Day number 003 : 02616";

// Lets a failed comparison print words instead of an enum's raw value. The switch has no default,
// so a compiler that checks enum switches can point out a kind added later; the last return is for
// a value outside the enum.
std::string kindName(EditionKind kind) {
  switch (kind) {
    case EditionKind::DatedText: return "dated text";
    case EditionKind::UndatedText: return "undated text";
    case EditionKind::NotText: return "not text";
    case EditionKind::Nodediff: return "nodediff";
  }
  return "?";
}

// Each head goes straight to kindOfHead without a file, so the rows can hold any bytes and any
// length. The order of the checks shows in the rows: a control byte rules out everything else,
// then the second line can make a nodediff, and only then does a date in the first line count.
TEST(EditionChoice, TellsWhatAMatchIsFromItsHead) {
  struct Case {
    std::string head;
    EditionKind kind;
    EditionDate date;  // for a dated text
  };
  using K = EditionKind;
  // In the row with Mayday, "Janu" is no month and "May" is not followed by a blank, so March 2,
  // 2002 is the first date. Nothing is asked of the characters around a date: xJanuary 3, 19977
  // gives 1997. Heads with NUL bytes need a string built with a length. In the rows on the 512
  // bytes, size - 4 plus the four bytes of CR LF D3 fills the head exactly, so the command may be
  // cut; with size - 5 the head is one byte short, so the file ended there.
  const std::vector<Case> cases = {
      {kFirstLine1997 + "\r\nZone,1,x\r\n", K::DatedText, {1997, 1, 3}},
      {kFirstLine1996 + "\nZone,1,x\n", K::DatedText, {1996, 12, 27}},
      {";A xJanuary 3, 19977", K::DatedText, {1997, 1, 3}},
      {";AMay 31, 2014", K::DatedText, {2014, 5, 31}},
      {";A September 09, 0999", K::DatedText, {999, 9, 9}},
      // The day's range is not checked.
      {";A February 99, 2000", K::DatedText, {2000, 2, 99}},
      {";A June 0, 2001", K::DatedText, {2001, 6, 0}},
      // The first spelling that is a date counts.
      {";A Janu 5, 2000, Mayday 1, 2001, March 2, 2002 and April 3, 2003", K::DatedText, {2002, 3, 2}},
      {";A January 123, 1997 or July 4, 1998", K::DatedText, {1998, 7, 4}},
      {";A\tOctober 1, 2026\tx", K::DatedText, {2026, 10, 1}},
      // Month names exactly as written, one blank, a comma, one blank, four digits.
      {";A january 3, 1997", K::UndatedText, {}},
      {";A JANUARY 3, 1997", K::UndatedText, {}},
      {";A Jan 3, 1997", K::UndatedText, {}},
      {";A January 3 1997", K::UndatedText, {}},
      {";A January 3,1997", K::UndatedText, {}},
      {";A January  3, 1997", K::UndatedText, {}},
      {";A January 3,  1997", K::UndatedText, {}},
      {";A January , 1997", K::UndatedText, {}},
      {";A January 123, 1997", K::UndatedText, {}},
      {";A January 3, 199", K::UndatedText, {}},
      {";A January 3, 199x", K::UndatedText, {}},
      // The date must be in the first line, and the first line must be an ";A" line.
      {";S January 3, 1997", K::UndatedText, {}},
      {";a January 3, 1997", K::UndatedText, {}},
      {" ;A January 3, 1997", K::UndatedText, {}},
      {"January 3, 1997", K::UndatedText, {}},
      {";A Nodelist\r\n;A January 3, 1997\r\n", K::UndatedText, {}},
      {";A January 3,\n 1997", K::UndatedText, {}},
      {";A January 3, 19\r97", K::UndatedText, {}},
      {";A January 3, 19\x1a" "97", K::UndatedText, {}},
      {"", K::UndatedText, {}},
      {"Zone,1,x\r\n", K::UndatedText, {}},
      {"\x7f\x80\xff\xb3", K::UndatedText, {}},
      // A byte below 32 other than TAB, LF, CR and Ctrl-Z: not text, wherever it stands.
      {";A January 3, 1997\r\n;\r\n\x1a" + std::string(40, '\0'), K::NotText, {}},
      {std::string("PK\x03\x04\x14\x00\x00\x00", 8), K::NotText, {}},
      {std::string("\0\0\x01\x02", 4), K::NotText, {}},
      {";A January 3, 1997\x0c", K::NotText, {}},
      {"x\x1b[0m", K::NotText, {}},
      {"\x1f", K::NotText, {}},
      // A nodediff: its second line is A, C or D and one to five digits, after any line end.
      {kFirstLine1997 + "\r\nD3\r\nA2\r\n", K::Nodediff, {}},
      {kFirstLine1997 + "\nC12345\n", K::Nodediff, {}},
      {kFirstLine1997 + "\rA1\r", K::Nodediff, {}},
      {"\r\nD3\x1a", K::Nodediff, {}},
      {";A Nodelist\r\nA2", K::Nodediff, {}},
      // Anything more or less is a list.
      {kFirstLine1997 + "\r\nC123456\r\n", K::DatedText, {1997, 1, 3}},
      {kFirstLine1997 + "\r\nD\r\n", K::DatedText, {1997, 1, 3}},
      {kFirstLine1997 + "\r\nd3\r\n", K::DatedText, {1997, 1, 3}},
      {kFirstLine1997 + "\r\nD3 \r\n", K::DatedText, {1997, 1, 3}},
      {kFirstLine1997 + "\r\n D3\r\n", K::DatedText, {1997, 1, 3}},
      {kFirstLine1997 + "\r\nZ3\r\n", K::DatedText, {1997, 1, 3}},
      {kFirstLine1997 + "\r\n\r\nD3\r\n", K::DatedText, {1997, 1, 3}},
      {"D3\r\nZone,1,x\r\n", K::UndatedText, {}},
      {"x\x1a\r\nD3\r\n", K::UndatedText, {}},
      // A second line that runs to the end of the 512 bytes may go on behind them.
      {std::string(kEditionHeadSize - 4, ';') + "\r\nD3", K::UndatedText, {}},
      {std::string(kEditionHeadSize - 5, ';') + "\r\nD3", K::Nodediff, {}},
      {std::string(kEditionHeadSize - 6, ';') + "\r\nD3\r", K::Nodediff, {}},
      // A control byte makes it no text, and no nodediff.
      {"x\r\nD3\r\n\x01", K::NotText, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.head));
    EditionDate date;
    EditionKind kind = kindOfHead(c.head, date);
    EXPECT_EQ(kindName(kind), kindName(c.kind));
    // The date is compared for a dated text alone; the empty braces in the other rows are fillers
    // and expect nothing of what kindOfHead leaves in it.
    if (c.kind == EditionKind::DatedText) {
      EXPECT_EQ(date.year, c.date.year);
      EXPECT_EQ(date.month, c.date.month);
      EXPECT_EQ(date.day, c.date.day);
    }
  }
}

// As kindName, for the reason that put the first candidate before the others.
std::string reasonName(EditionReason reason) {
  switch (reason) {
    case EditionReason::OnlyMatch: return "only match";
    case EditionReason::Kind: return "kind";
    case EditionReason::Date: return "date";
    case EditionReason::Time: return "time";
    case EditionReason::Name: return "name";
  }
  return "?";
}

// The date is left empty, though a nodediff's first line may well hold one: the ranking is not to
// use it. These helpers fill the fields in the order name, kind, date, time, so a change in that
// order must be followed here.
EditionCandidate nodediff(const std::string& name, std::int64_t second) {
  return {name, EditionKind::Nodediff, {}, platform::FileTime{second, 0}};
}

// The nanoseconds default to 0, so a row names them just where they decide.
EditionCandidate dated(const std::string& name, EditionDate date, std::int64_t second, std::int32_t nano = 0) {
  return {name, EditionKind::DatedText, date, platform::FileTime{second, nano}};
}
EditionCandidate undated(const std::string& name, std::int64_t second, std::int32_t nano = 0) {
  return {name, EditionKind::UndatedText, {}, platform::FileTime{second, nano}};
}
EditionCandidate notText(const std::string& name, std::int64_t second) {
  return {name, EditionKind::NotText, {}, platform::FileTime{second, 0}};
}

// The candidates are made by hand, with no files behind them, so kind, date, time and name can be
// set against each other freely. The rows give them in an order that mostly differs from the
// expected one, so that handing the input back unsorted would fail.
TEST(EditionChoice, RanksByKindThenDateThenTimeThenName) {
  struct Case {
    const char* what;
    std::vector<EditionCandidate> candidates;
    // The whole ranking, not the winner alone, because the warning to the user lists the matches
    // in this order.
    std::vector<std::string> order;
    // The first key on which the winner differs from the runner-up.
    EditionReason reason;
  };
  using R = EditionReason;
  // A later key counts only when those before it are equal: NODELIST.362 has time 900 against 100
  // and still loses by its date. A time of -5, before 1970, is still a known time and beats none
  // at all. Names go by unsigned byte value: B is 0x42 and a is 0x61, so B is first, while \x81
  // comes after z, where a comparison as signed char would put it before everything. Nodediffs and
  // archives share one rank, so between those two the time decides.
  const std::vector<Case> cases = {
      {"the later date, whatever the times",
       {dated("NODELIST.362", {1996, 12, 27}, 900), dated("NODELIST.003", {1997, 1, 3}, 100)},
       {"NODELIST.003", "NODELIST.362"}, R::Date},
      {"the year before the month before the day",
       {dated("A", {1997, 1, 31}, 0), dated("B", {1997, 2, 1}, 0), dated("C", {1996, 12, 31}, 0),
        dated("D", {1997, 2, 2}, 0)},
       {"D", "B", "A", "C"}, R::Date},
      {"a dated text before a newer undated one and an archive",
       {notText("NODELIST.Z03", 900), undated("NODELIST.TXT", 800), dated("NODELIST.003", {1997, 1, 3}, 100)},
       {"NODELIST.003", "NODELIST.TXT", "NODELIST.Z03"}, R::Kind},
      {"a text before a newer binary", {notText("NODELIST.IDX", 900), undated("NODELIST.122", 100)},
       {"NODELIST.122", "NODELIST.IDX"}, R::Kind},
      {"two undated texts: the newer, by a nanosecond",
       {undated("nodelist.a", 500, 1), undated("nodelist.b", 500, 2)}, {"nodelist.b", "nodelist.a"}, R::Time},
      {"two of one date: the newer", {dated("X.1", {2014, 5, 30}, 700), dated("X.2", {2014, 5, 30}, 600)},
       {"X.1", "X.2"}, R::Time},
      {"a known time before an unknown one",
       {EditionCandidate{"A", EditionKind::UndatedText, {}, std::nullopt}, undated("B", -5)}, {"B", "A"}, R::Time},
      {"two binaries: the newer", {notText("NODELIST.Z01", 100), notText("NODELIST.IDX", 200)},
       {"NODELIST.IDX", "NODELIST.Z01"}, R::Time},
      {"the same time: capitals before small letters",
       {undated("NODELIST.a", 500), undated("NODELIST.B", 500)}, {"NODELIST.B", "NODELIST.a"}, R::Name},
      {"the same time: bytes above 127 after the letters",
       {undated("NODELIST.\x81", 500), undated("NODELIST.z", 500), undated("NODELIST.1", 500)},
       {"NODELIST.1", "NODELIST.z", "NODELIST.\x81"}, R::Name},
      {"the same date and time", {dated("N.2", {1997, 1, 3}, 5), dated("N.1", {1997, 1, 3}, 5)}, {"N.1", "N.2"},
       R::Name},
      {"one match", {notText("NODELIST.IDX", 1)}, {"NODELIST.IDX"}, R::OnlyMatch},
      {"a newer nodediff of a later date ranks with the archives",
       {nodediff("NODELIST.D10", 900), notText("NODELIST.Z03", 800), undated("NODELIST.TXT", 100),
        dated("NODELIST.003", {1997, 1, 3}, 50)},
       {"NODELIST.003", "NODELIST.TXT", "NODELIST.D10", "NODELIST.Z03"}, R::Kind},
      {"a nodediff and an archive: the newer", {notText("NODELIST.Z03", 900), nodediff("NODELIST.D10", 800)},
       {"NODELIST.Z03", "NODELIST.D10"}, R::Time},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditionChoice choice = rankEditions(c.candidates);
    std::vector<std::string> order;
    // Reduced to names, which are unique within a row, so that a failure prints a short list.
    for (const EditionCandidate& candidate : choice.candidates) order.push_back(candidate.name);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(reasonName(choice.reason), reasonName(c.reason));
  }
}

// Only the first 512 bytes are looked at; the time comes from the file a link leads to.
TEST(EditionChoice, LooksAtTheFirst512BytesAndTheLinkedFilesTime) {
  ScratchDir dir;
  // The NUL is byte 513, one past what is looked at, so the file passes for text; in early.1 it is
  // byte 512 and counts.
  writeBytes(dir.file("late.1"), std::string(512, 'x') + '\0');
  writeBytes(dir.file("early.1"), std::string(511, 'x') + '\0');
  // ";A" is 2 bytes, the blanks 495 and the date 15, so the last digit of the year is byte 512.
  // One blank more in cut.1 pushes it out, which leaves "199" and no date.
  writeBytes(dir.file("long.1"), ";A" + std::string(495, ' ') + "January 3, 1997" + "\r\n");
  writeBytes(dir.file("cut.1"), ";A" + std::string(496, ' ') + "January 3, 1997" + "\r\n");
  writeBytes(dir.file("target"), "x");
  // A time far from the moment of the test, and with nanoseconds, cannot be mistaken for that of
  // the link, which is made just now.
  setModifiedTime(dir.file("target"), 2000000000, 123456789);
  // The link's text is relative and is resolved from the link's own directory. The test stops if
  // the link cannot be made, since the checks below would then speak of a missing file.
  ASSERT_EQ(symlink("target", dir.file("link.1").c_str()), 0);
  // Declared outside the block so that the result outlives the object that holds the current
  // directory.
  EditionChoice choice;
  {
    // The names handed over are bare, as a search in the current directory gives them, so the
    // choice has to run from inside the scratch directory. The block ends this object's life right
    // after the call.
    CurrentDirectory inside(dir.path);
    choice = chooseEdition({"late.1", "early.1", "long.1", "cut.1", "link.1", "missing.1"});
  }
  // The files are looked up by name because the result comes back ranked, not in the order of the
  // call.
  std::map<std::string, EditionCandidate> byName;
  for (const EditionCandidate& candidate : choice.candidates) byName[candidate.name] = candidate;
  EXPECT_EQ(kindName(byName["late.1"].kind), "undated text");
  EXPECT_EQ(kindName(byName["early.1"].kind), "not text");
  EXPECT_EQ(kindName(byName["long.1"].kind), "dated text");
  EXPECT_EQ(kindName(byName["cut.1"].kind), "undated text");
  EXPECT_EQ(kindName(byName["link.1"].kind), "undated text");
  EXPECT_EQ(byName["link.1"].modified, (platform::FileTime{2000000000, 123456789}));
  // A match that cannot be opened is no text, and has no time.
  EXPECT_EQ(kindName(byName["missing.1"].kind), "not text");
  EXPECT_FALSE(byName["missing.1"].modified.has_value());
  // long.1 is the only dated text. early.1 and missing.1 are both no text, and the one without a
  // time goes last.
  EXPECT_EQ(choice.candidates.front().name, "long.1");
  EXPECT_EQ(choice.candidates.back().name, "missing.1");
}

// The N value turns into a search pattern. A dot anywhere in it, even at the end, keeps ".*" from
// being added.
TEST(EditionChoice, AnNValueWithADotIsTheWholePattern) {
  struct Case {
    std::optional<std::string> value;
    std::string pattern;
  };
  // No value and an empty value differ: the first falls back on nodelist.*, the second gives ".*"
  // with nothing before it. The letter case is passed on as given, as the search takes care of it.
  const std::vector<Case> cases = {
      {std::nullopt, "nodelist.*"}, {"OTHERLST", "OTHERLST.*"},     {"", ".*"},
      {"NODELIST.362", "NODELIST.362"}, {"OTHERLST.", "OTHERLST."}, {"nodelist.z*", "nodelist.z*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.value));
    EXPECT_EQ(nodelistPattern(c.value), c.pattern);
  }
}

// One file of a directory: its name, its bytes and its modification time.
struct MatchFile {
  std::string name;
  std::string bytes;
  // Files that leave the time out all get this same one, so it suits rows where the time cannot
  // decide: a single match, or a file that the pattern leaves out.
  std::int64_t second = 1700000000;
  // Given only where two files share the second and must still be told apart.
  long nanosecond = 0;
};

// A nodelist of net 9:123 whose Host line has `sysop`, so the report tells which file was read.
std::string edition(const std::string& firstLine, const std::string& sysop) {
  // The net has no nodes but its host, so a first build reports the one line for 123/0.
  // Underscores in `sysop` come out as blanks: New_Sysop is reported as New Sysop. The date, if
  // there is to be one, must come in `firstLine`.
  return crlf({firstLine, "Zone,9,Zone_Nine,x,y,1", "Host,123,Net_123,Millbrook," + sysop + ",1-555-0100", ";"});
}

// The length must be given, since the bytes hold NULs and a plain literal would end at the first,
// after 5 bytes: 10 bytes of header and the 12 letters of the name make 22. The control bytes are
// what makes it no text.
const std::string kArchive("PK\x03\x04\x14\x00\x00\x00\x08\x00NODELIST.022", 22);
// Eight bytes with the length given for the same reason; without it only the first would be left.
const std::string kIndex("\x01\x00\x00\x00\x7b\x00\x09\x00", 8);
// A nodediff: the first line of the list it changes, then its commands.
const std::string kNodediff = crlf({kFirstLine1997, "D4", "A1", ";A FidoNet Nodelist for Friday, January 10, 1997"});

struct EditionCase {
  const char* what;
  // An option letter and its value are one word: NNODELIST.362 is the option N with the value
  // NODELIST.362.
  std::vector<std::string> arguments;
  std::vector<MatchFile> files;  // written in this order
  // In capitals whatever the name on disk: nodelist.a is shown as NODELIST.A here, while the
  // warning keeps the letters of the directory.
  std::string shown;             // the name in the "Reading nodelist" line
  // As the report prints it, with blanks where the nodelist has underscores.
  std::string sysop;             // in the report of the first build
  std::string warning;           // the words after "netdelt: ", empty for none
};

// Runs the program once in a new directory, so there is no data file yet and the run is a first
// build. Console, error output, status, report and the input files are all checked, so a row fails
// when the wrong file is read as well as when the right one is read but wrongly announced.
void runEditionCase(const EditionCase& c) {
  SCOPED_TRACE(c.what);
  ScratchDir dir;
  // The files are made in the row's order, so rows can show that the order of creation does not
  // matter. The time is set after the bytes, because writing them would change it again.
  for (const MatchFile& file : c.files) {
    writeBytes(dir.file(file.name), file.bytes);
    setModifiedTime(dir.file(file.name), file.second, file.nanosecond);
  }
  RunResult run = runNetdelt(dir.path, c.arguments);
  // The last argument is true for a run that builds the data file; the comparison run of the
  // weekly test passes false.
  EXPECT_EQ(run.out, bannerText() + "Processing nodelist . . .\r\n" +
                         runConsole("Reading nodelist " + c.shown + " . . .", "NETDELT.DAT", "NETDELT.TXT", true));
  // The warning is the whole of the error output, one line ended by CR LF, and with a single match
  // there must be no output at all.
  EXPECT_EQ(run.err, c.warning.empty() ? "" : "netdelt: " + c.warning + "\r\n");
  // Several matches are worth a warning, not a failure.
  EXPECT_EQ(run.status, 0);
  // On disk the report has a name in small letters, though the console shows it in capitals. Its
  // one line carries the sysop and so proves which file was read, apart from what the console
  // claims.
  EXPECT_EQ(readBytes(dir.file("netdelt.txt")), crlf({"123/0 " + c.sysop + ", Millbrook added to database"}));
  // Nothing but the data file and the report is written.
  for (const MatchFile& file : c.files) EXPECT_EQ(readBytes(dir.file(file.name)), file.bytes) << file.name;
}

TEST(EditionChoiceEndToEnd, OfSeveralMatchesReadsTheLatestEdition) {
  // The old and the new list differ in first line and sysop only, so date and sysop go together in
  // what a row expects.
  const std::string old = edition(kFirstLine1996, "Old_Sysop");
  const std::string now = edition(kFirstLine1997, "New_Sysop");
  // These two have the same first line without a date, so nothing in their heads can tell them
  // apart and the time or the name must.
  const std::string noDate = edition(";A Nodelist of net 123", "Plain_Sysop");
  const std::string other = edition(";A Nodelist of net 123", "Other_Sysop");
  const std::string later = "the latest date";
  // The warning gives the count, up to five names in ranked order, the file read, its date if it
  // has one, and the reason. With seven matches, the 1997 list comes first, then the 1996 ones by
  // falling time, 007 to 004, and the remaining two are only counted. The reason is worded by what
  // was beaten: "the only text" with one text among others, "the newest text" when several texts
  // stand beside an archive, "the newest file" when all are of one kind.
  const std::vector<EditionCase> cases = {
      {"the old edition written first", {"9:123"},
       {{"NODELIST.362", old, 1700000900}, {"NODELIST.003", now, 1700000100}}, "NODELIST.003", "New Sysop",
       "2 files match NODELIST.*: NODELIST.003, NODELIST.362; reading NODELIST.003, dated January 3, 1997, " + later},
      {"the old edition written second", {"9:123"},
       {{"NODELIST.003", now, 1700000100}, {"NODELIST.362", old, 1700000900}}, "NODELIST.003", "New Sysop",
       "2 files match NODELIST.*: NODELIST.003, NODELIST.362; reading NODELIST.003, dated January 3, 1997, " + later},
      {"the archive beside the unpacked list", {"9:123"},
       {{"NODELIST.Z03", kArchive, 1700000900}, {"NODELIST.003", now, 1700000100}}, "NODELIST.003", "New Sysop",
       "2 files match NODELIST.*: NODELIST.003, NODELIST.Z03; reading NODELIST.003, dated January 3, 1997, the only "
       "dated text"},
      {"a binary index beside an undated list", {"9:123"},
       {{"NODELIST.IDX", kIndex, 1700000900}, {"NODELIST.TXT", noDate, 1700000100}}, "NODELIST.TXT", "Plain Sysop",
       "2 files match NODELIST.*: NODELIST.TXT, NODELIST.IDX; reading NODELIST.TXT, the only text"},
      {"a list padded with NULs after its Ctrl-Z is no text", {"9:123"},
       {{"NODELIST.010", edition(";A Nodelist for Friday, January 10, 1997", "Padded") + '\x1a' +
                             std::string(100, '\0'),
         1700000900},
        {"NODELIST.003", now, 1700000100}},
       "NODELIST.003", "New Sysop",
       "2 files match NODELIST.*: NODELIST.003, NODELIST.010; reading NODELIST.003, dated January 3, 1997, the only "
       "dated text"},
      {"two undated texts: the newer", {"9:123"},
       {{"nodelist.b", other, 1700000100, 1000}, {"nodelist.a", noDate, 1700000100, 2000}}, "NODELIST.A", "Plain Sysop",
       "2 files match NODELIST.*: nodelist.a, nodelist.b; reading nodelist.a, the newest file"},
      {"two undated texts and a newer archive: the newer text", {"9:123"},
       {{"NODELIST.ZIP", kArchive, 1700000900}, {"NODELIST.1", noDate, 1700000200}, {"NODELIST.2", other, 1700000100}},
       "NODELIST.1", "Plain Sysop",
       "3 files match NODELIST.*: NODELIST.1, NODELIST.2, NODELIST.ZIP; reading NODELIST.1, the newest text"},
      {"two of one date: the newer", {"9:123"},
       {{"NODELIST.003", now, 1700000100}, {"NODELIST.NEW", edition(kFirstLine1997, "Fresh"), 1700000200}},
       "NODELIST.NEW", "Fresh",
       "2 files match NODELIST.*: NODELIST.NEW, NODELIST.003; reading NODELIST.NEW, dated January 3, 1997, the "
       "newest file of that date"},
      {"the same time: the first name, capitals first", {"9:123"},
       {{"NODELIST.a", other, 1700000100}, {"NODELIST.B", noDate, 1700000100}}, "NODELIST.B", "Plain Sysop",
       "2 files match NODELIST.*: NODELIST.B, NODELIST.a; reading NODELIST.B, of the same time as NODELIST.a, the "
       "first by name"},
      {"the same date and time: the first name", {"9:123"},
       {{"NODELIST.Y", edition(kFirstLine1997, "Second"), 1700000100}, {"NODELIST.X", now, 1700000100}},
       "NODELIST.X", "New Sysop",
       "2 files match NODELIST.*: NODELIST.X, NODELIST.Y; reading NODELIST.X, dated January 3, 1997, of the same date "
       "and time as NODELIST.Y, the first by name"},
      // The nodediff of the next week, of the same date in its first line, newer than the list.
      {"a nodediff beside its list", {"9:123"},
       {{"NODELIST.003", now, 1700000100}, {"NODELIST.D10", kNodediff, 1700000900}}, "NODELIST.003", "New Sysop",
       "2 files match NODELIST.*: NODELIST.003, NODELIST.D10 (a nodediff); reading NODELIST.003, dated January 3, "
       "1997, the only dated text"},
      {"a nodediff beside an undated list and an archive", {"9:123"},
       {{"NODELIST.TXT", noDate, 1700000100}, {"NODELIST.D10", kNodediff, 1700000900},
        {"NODELIST.Z03", kArchive, 1700000800}},
       "NODELIST.TXT", "Plain Sysop",
       "3 files match NODELIST.*: NODELIST.TXT, NODELIST.D10 (a nodediff), NODELIST.Z03; reading NODELIST.TXT, the "
       "only text"},
      // Years of old editions are not all named.
      {"five matches named, then how many more", {"9:123"},
       {{"NODELIST.001", old, 1700000001}, {"NODELIST.002", old, 1700000002}, {"NODELIST.004", old, 1700000004},
        {"NODELIST.005", old, 1700000005}, {"NODELIST.006", old, 1700000006}, {"NODELIST.007", old, 1700000007},
        {"NODELIST.003", now, 1700000003}},
       "NODELIST.003", "New Sysop",
       "7 files match NODELIST.*: NODELIST.003, NODELIST.007, NODELIST.006, NODELIST.005, NODELIST.004 and 2 more; "
       "reading NODELIST.003, dated January 3, 1997, " + later},
      {"five matches are all named", {"9:123"},
       {{"NODELIST.001", old, 1700000001}, {"NODELIST.002", old, 1700000002}, {"NODELIST.004", old, 1700000004},
        {"NODELIST.005", old, 1700000005}, {"NODELIST.003", now, 1700000003}},
       "NODELIST.003", "New Sysop",
       "5 files match NODELIST.*: NODELIST.003, NODELIST.005, NODELIST.004, NODELIST.002, NODELIST.001; reading "
       "NODELIST.003, dated January 3, 1997, " + later},
      {"an N base name: the same choice among its matches", {"NOTHERLST", "9:123"},
       {{"OTHERLST.362", old, 1700000900}, {"OTHERLST.003", now, 1700000100}, {"NODELIST.999", old}},
       "OTHERLST.003", "New Sysop",
       "2 files match OTHERLST.*: OTHERLST.003, OTHERLST.362; reading OTHERLST.003, dated January 3, 1997, " + later},
  };
  for (const EditionCase& c : cases) runEditionCase(c);
}

// With a single match there is no choice to explain, so the older edition is read without a
// warning even when a later one lies beside it.
TEST(EditionChoiceEndToEnd, AnNValueWithADotNamesOneFile) {
  const std::string old = edition(kFirstLine1996, "Old_Sysop");
  const std::string now = edition(kFirstLine1997, "New_Sysop");
  // The file not named is given the later date and the later time, so reading the older one can
  // come only from the N value. In the last row NODELIST.3* leaves out NODELIST.003, whose
  // extension starts with 0, and the two that remain are ranked as usual.
  const std::vector<EditionCase> cases = {
      {"NNODELIST.362 beside a later edition", {"NNODELIST.362", "9:123"},
       {{"NODELIST.362", old, 1700000100}, {"NODELIST.003", now, 1700000900}}, "NODELIST.362", "Old Sysop", ""},
      {"in any letter case", {"nnodelist.362", "9:123"},
       {{"NODELIST.362", old, 1700000100}, {"NODELIST.003", now, 1700000900}}, "NODELIST.362", "Old Sysop", ""},
      {"NOTHERLST. for the file without an extension", {"NOTHERLST.", "9:123"},
       {{"OTHERLST", old, 1700000100}, {"OTHERLST.003", now, 1700000900}}, "OTHERLST", "Old Sysop", ""},
      {"a wildcard in it still matches several", {"NNODELIST.3*", "9:123"},
       {{"NODELIST.362", old, 1700000100}, {"NODELIST.363", now, 1700000900}, {"NODELIST.003", old}},
       "NODELIST.363", "New Sysop",
       "2 files match NODELIST.3*: NODELIST.363, NODELIST.362; reading NODELIST.363, dated January 3, 1997, the "
       "latest date"},
  };
  for (const EditionCase& c : cases) runEditionCase(c);
}

// One match is read whatever it is, as before: it is not looked at first.
TEST(EditionChoiceEndToEnd, OneMatchIsReadWhateverItIs) {
  // In a choice, the padded list, the nodediff and the list with a control byte would rank behind
  // any text. Alone they are read, and the run finds the net in them, because what matters then is
  // the Zone and Host lines. The literal with \x01 is split before "binary", since the b would
  // otherwise be taken into the escape.
  const std::vector<EditionCase> cases = {
      {"a dated list", {"9:123"}, {{"NODELIST.003", edition(kFirstLine1997, "New_Sysop")}}, "NODELIST.003",
       "New Sysop", ""},
      {"an undated list", {"9:123"}, {{"NODELIST", edition("", "Plain_Sysop")}}, "NODELIST", "Plain Sysop", ""},
      {"a list padded with NULs", {"9:123"},
       {{"NODELIST.010", edition(kFirstLine1997, "Padded") + '\x1a' + std::string(100, '\0')}}, "NODELIST.010",
       "Padded", ""},
      {"a nodediff, which holds the net's lines", {"9:123"},
       {{"NODELIST.D10", crlf({kFirstLine1997, "A3", "Zone,9,Zone_Nine,x,y,1", "Host,123,Net_123,Millbrook,Diffed,1",
                              ";"})}},
       "NODELIST.D10", "Diffed", ""},
      {"a list with a control byte in its comments", {"9:123"},
       {{"NODELIST.011", edition(";A \x01" "binary-looking", "Odd")}}, "NODELIST.011", "Odd", ""},
  };
  for (const EditionCase& c : cases) runEditionCase(c);
  // An archive alone is read, and the run stops as before.
  ScratchDir dir;
  // The archive's bytes hold no Zone or Host line, so the search for the net runs to the end of
  // the file and fails.
  writeBytes(dir.file("NODELIST.Z03"), kArchive);
  RunResult run = runNetdelt(dir.path, {"9:123"});
  // The console text stops here: the line that names the nodelist read is not reached.
  EXPECT_EQ(run.out, bannerText() + "Processing nodelist . . .\r\n");
  expectFatalReport(run.err, "Error 62 seekSection\r\n");
  // The status is the number of the error in the report.
  EXPECT_EQ(run.status, 62);
}

// The files that are not read are no files of the run: a report may be written over one of them.
// The one read still may not be.
TEST(EditionChoiceEndToEnd, OnlyTheMatchReadIsAFileOfTheRun) {
  // Both editions match and the later one, NODELIST.003, is read, so NODELIST.362 is the free one.
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.362"), edition(kFirstLine1996, "Old_Sysop"));
  writeBytes(dir.file("NODELIST.003"), edition(kFirstLine1997, "New_Sysop"));
  // The O option names the report file, here the edition that loses the choice.
  RunResult run = runNetdelt(dir.path, {"ONODELIST.362", "9:123"});
  EXPECT_EQ(run.status, 0);
  // The old edition is gone and the report stands in its place, made from the later one.
  EXPECT_EQ(readBytes(dir.file("NODELIST.362")), crlf({"123/0 New Sysop, Millbrook added to database"}));
  // Now NODELIST.362 holds a report, a text without a date, so NODELIST.003 still ranks first and
  // is the file being read. Writing the report over it is refused.
  run = runNetdelt(dir.path, {"ONODELIST.003", "9:123"});
  EXPECT_EQ(run.status, 70);
  // The refusal must come before the file is opened for writing, or its bytes would already be
  // lost.
  EXPECT_EQ(readBytes(dir.file("NODELIST.003")), edition(kFirstLine1997, "New_Sysop"));
}

// MAKENL mode reads MAKENL.CTL whatever nodelists lie beside it, and says nothing of them.
TEST(EditionChoiceEndToEnd, MakenlModeLooksAtNoNodelist) {
  // The sysop differs in all three files, so the report tells which was read. The N value is given
  // as well, to show that it does not bring a nodelist into play.
  ScratchDir dir;
  writeBytes(dir.file("NODELIST.362"), edition(kFirstLine1996, "Old_Sysop"));
  writeBytes(dir.file("NODELIST.003"), edition(kFirstLine1997, "New_Sysop"));
  // A Host line is enough here; there is no Zone line before it as in the nodelists.
  writeBytes(dir.file("MAKENL.CTL"), crlf({"Host,123,Net_123,Millbrook,Control_Sysop,1-555-0100"}));
  RunResult run = runNetdelt(dir.path, {"MAKENL", "NNODELIST.003", "9:123"});
  // The name in the "Reading nodelist" line is empty in this mode, which leaves two blanks in a
  // row.
  EXPECT_EQ(run.out, bannerText() + "Processing MAKENL.CTL . . .\r\n" +
                         runConsole("Reading nodelist  . . .", "NETDELT.DAT", "NETDELT.TXT", true));
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(readBytes(dir.file("netdelt.txt")), crlf({"123/0 Control Sysop, Millbrook added to database"}));
}

// A week's run where last week's edition was not removed: the comparison is against the new one,
// and a run that finds both again reports nothing.
TEST(EditionChoiceEndToEnd, AWeeklyRunWithLastWeeksEditionLeftBeside) {
  ScratchDir dir;
  // Builds a list of the same net around the given node lines, which must stand after the Host
  // line and before the closing one to belong to net 123.
  auto list = [](const std::string& firstLine, const std::vector<std::string>& nodes) {
    std::vector<std::string> lines = {firstLine, "Zone,9,Zone_Nine,x,y,1", "Host,123,Net_123,Millbrook,Ann_Harrow,1"};
    lines.insert(lines.end(), nodes.begin(), nodes.end());
    lines.push_back(";");
    return crlf(lines);
  };
  // Nodes 1 and 2 go into the data file in this first run, made while the old edition is the only
  // match.
  writeBytes(dir.file("NODELIST.362"),
             list(kFirstLine1996, {",1,One,Millbrook,Bo_Tanner,1", ",2,Two,Eastfield,Cy_Ward,1"}));
  setModifiedTime(dir.file("NODELIST.362"), 1700000000);
  RunResult run = runNetdelt(dir.path, {"9:123"});
  // The later runs compare against the data file written here, so there is no point in going on
  // without it.
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");

  // Against the first list, node 1 is now down, node 2 is missing and node 3 is new: one change of
  // each sort for the report.
  writeBytes(dir.file("NODELIST.003"),
             list(kFirstLine1997, {"Down,1,One,Millbrook,Bo_Tanner,1", ",3,Three,Westbury,Di_Quill,1"}));
  // The old edition touched later (copied, unpacked again): its date still counts first.
  setModifiedTime(dir.file("NODELIST.003"), 1700000000);
  // 600000 seconds later than the new edition, so a choice by time would read the old list again
  // and find no changes.
  setModifiedTime(dir.file("NODELIST.362"), 1700600000);
  // Kept in a variable because both later runs must give the very same words.
  const std::string warning =
      "netdelt: 2 files match NODELIST.*: NODELIST.003, NODELIST.362; reading NODELIST.003, dated January 3, "
      "1997, the latest date\r\n";
  run = runNetdelt(dir.path, {"9:123"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, warning);
  EXPECT_EQ(run.out, bannerText() + "Processing nodelist . . .\r\n" +
                         runConsole("Reading nodelist NODELIST.003 . . .", "NETDELT.DAT", "NETDELT.TXT", false));
  // The changes found while reading come first, in the order of the list, then the node that was
  // not met. The title's date is taken out, since it varies with the day of the test.
  EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))),
            reportHeaderLines("9", "123") +
                crlf({"123/1 Bo Tanner, Millbrook marked DOWN", "123/3 Di Quill, Westbury is a new node.",
                      "123/2 Cy Ward, Eastfield has disappeared.",
                      "123/2 Cy Ward, Eastfield has been deleted from nodelist"}));

  // The data file now agrees with the new edition, so the same choice leaves nothing to report.
  // Falling back on the old edition would show at once, with node 2 new again and node 3 gone.
  run = runNetdelt(dir.path, {"9:123"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, warning);
  EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))), noChangesReport("9", "123"));
}

}  // namespace
