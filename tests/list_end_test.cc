// The last net of a list: real lists close it with comment lines and a Ctrl-Z, never with a
// bare ";". The section ends there, and the edition's check number (the CRC-16 of every line
// after the first) is checked, since a list that ends inside a net may have been cut short.
#include <gtest/gtest.h>

#include "nodelist/check_number.h"
#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

namespace {

// One Ctrl-Z byte, the DOS end-of-file mark, kept apart from the text so that each list can be
// given it or left without it.
const std::string kEndOfData(1, '\x1a');

// Net 41 is closed by its own ";", but net 42 is left open: what a test puts after these six lines
// decides how the section of 7:42 ends.
const std::vector<std::string> kBody = {
    "Zone,7,Zone_Seven,Somewhere,Zed_Zoner,000-0000,9600,CM",
    "Host,41,Net_41,Harbour,Ann_Harrow,1-555-0100,9600,CM",
    ";",
    "Host,42,Net_42,Millbrook,Bea_Moss,1-555-0200,9600,CM",
    ",1,First_BBS,Eastfield,Bo_Tanner,1-555-0201,9600,CM",
    "Down,2,Second,Westbury,Cy_Ward,1-555-0202,9600,CM",
};
// The Down node is reported like the others; its status shows only in kStored.
const std::string kAdded =
    crlf({"42/0 Bea Moss, Millbrook added to database", "42/1 Bo Tanner, Eastfield added to database",
          "42/2 Cy Ward, Westbury added to database"});
// One record for each line of net 42, in list order, with the Host line stored as node 0. The ";"
// before it keeps net 41 out.
const std::string kStored = recordBytes(NodeStatus::Listed, 0, "Bea Moss", "Millbrook") +
                            recordBytes(NodeStatus::Listed, 1, "Bo Tanner", "Eastfield") +
                            recordBytes(NodeStatus::Down, 2, "Cy Ward", "Westbury");

// A first line that states `stated` as the edition's check number.
std::string firstLine(const std::string& stated) {
  // The number must stay the last thing on the line, after " : ", or it is not taken as stated. No
  // line end is added here, so that a list of LF-only lines can add its own.
  return ";A Invented Nodelist for Friday, January 3, 2025 -- Day number 003 : " + stated;
}

std::string withFirstLine(const std::string& stated, const std::string& rest) {
  return firstLine(stated) + "\r\n" + rest;
}

TEST(CheckNumber, IsTheXmodemCrcOfTheLinesAfterTheFirstAsTheReaderSplitsThem) {
  // 12739 is 0x31C3, the well-known check value of CRC-16/XMODEM for these nine digits.
  EXPECT_EQ(crc16(0, "123456789"), 12739);
  EXPECT_EQ(statedCheckNumber(";A list -- Day number 003 : 02616"), "02616");
  // In turn: four digits, no space before the number, a letter among the digits, a space after
  // them, and an empty line. None states a number, and the answer is an empty string, not an
  // error.
  for (const char* line : {";A list : 2616", ";A list :02616", ";A list : 0261x", ";A list : 02616 ", ""}) {
    EXPECT_EQ(statedCheckNumber(line), "") << line;
  }
  // The sum takes every line end as CR LF, however the file writes it, so the CR LF, LF and CR
  // cases below share one expected number. "last" has no line end, and none is added for it.
  const std::string lines = "a,b\r\n;S x\r\n\r\nlast";
  const std::uint16_t expected = crc16(0, lines);
  struct Case {
    const char* what;
    std::string bytes;
    std::uint16_t crc;
  };
  const std::vector<Case> cases = {
      {"CR LF", "first\r\n" + lines, expected},
      {"LF only", "first\na,b\n;S x\n\nlast", expected},
      {"CR only", "first\ra,b\r;S x\r\rlast", expected},
      {"a Ctrl-Z ends the lines", "first\r\n" + lines + "\x1a" + "more\r\n", expected},
      {"a last line with its end", "first\r\n" + lines + "\r\n", crc16(0, lines + "\r\n")},
      {"CR CR LF is two line ends", "first\r\na\r\r\nb", crc16(0, "a\r\n\r\nb")},
      {"no line after the first", "first", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeBytes(dir.file("list"), c.bytes);
    // No line is read before the sum is asked for: computedCheckNumber skips the first line itself
    // and does not count on the caller having passed it.
    LineSource source = openLineSource(dir.file("list"), Place::FinishSection);
    EXPECT_EQ(computedCheckNumber(source, Place::FinishSection), c.crc);
  }
}

// The second pass over the lines leaves the source where it was, whatever the size of its reads:
// the lines after it are read as if there had been none.
TEST(CheckNumber, TheSecondPassLeavesTheSourceWhereItWas) {
  // The literal is split after \x1a because a hex escape takes in every hex digit that follows:
  // the "af" of "after" would become part of it.
  const std::string bytes = "first : 00000\r\nsecond\nthird\rfourth\r\n\x1a" "after";
  // The first line and everything from the Ctrl-Z on are left out, and the lone LF and lone CR
  // count as CR LF.
  const std::uint16_t expected = crc16(0, "second\r\nthird\r\nfourth\r\n");
  ScratchDir dir;
  writeBytes(dir.file("list"), bytes);
  // The file is 42 bytes long: with the small sizes the pass must read far beyond the bytes in
  // hand, while 64 KiB holds the whole file in one read.
  for (std::size_t bufferSize : {1u, 3u, 7u, 64u * 1024u}) {
    SCOPED_TRACE("reads of " + std::to_string(bufferSize));
    LineSource source = openLineSource(dir.file("list"), Place::FinishSection, bufferSize);
    std::string line;
    readLine(source, line, Place::FinishSection);
    readLine(source, line, Place::FinishSection);
    // Two lines are already read, yet the sum still covers "second": it is taken over the whole
    // list, not from where the source stands.
    EXPECT_EQ(computedCheckNumber(source, Place::FinishSection), expected);
    readLine(source, line, Place::FinishSection);
    EXPECT_EQ(line, "third");
    // Asked again just after a line ended by a lone CR, where the next byte is the "f" of "fourth"
    // and must still be there to read.
    EXPECT_EQ(computedCheckNumber(source, Place::FinishSection), expected);
    readLine(source, line, Place::FinishSection);
    EXPECT_EQ(line, "fourth");
    EXPECT_TRUE(atEnd(source, Place::FinishSection));
  }
}

// The nodelist layer tells the mismatch: only where the section ran to the end of a nodelist that
// states a number, never for MAKENL.CTL's copy.
TEST(CheckNumber, AMismatchIsToldOnlyAtTheEndOfANodelistThatStatesANumber) {
  const std::string lines = "Host,1,x\r\n,2,y\r\n";
  const std::string right = fiveDigits(crc16(0, lines));
  // Steps aside if the right number happens to be 12345, so that the wrong one differs whatever
  // the lines give.
  const std::string wrong = right == "12345" ? "12346" : "12345";
  struct Case {
    const char* what;
    std::string stated;
    ReaderSource from;
    bool ranToTheEnd;
    bool mismatch;
  };
  // Each later row changes one condition of the first, and that alone must silence the mismatch.
  const std::vector<Case> cases = {
      {"a wrong number", wrong, ReaderSource::Nodelist, true, true},
      {"the right number", right, ReaderSource::Nodelist, true, false},
      {"a section ended by a ; line", wrong, ReaderSource::Nodelist, false, false},
      {"MAKENL.CTL's copy", wrong, ReaderSource::MakenlCopy, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeBytes(dir.file("list"), ";A list : " + c.stated + "\r\n" + lines);
    NodelistReader reader = openNodelistReader(dir.file("list"), c.from);
    // Reading the first line is enough, since it states the number and the sum makes its own pass
    // over the rest.
    advance(reader, Place::FinishSection);
    // Set by hand in place of reading a section to its end, so that the flag is tried apart from
    // where the reader really stands.
    reader.endedAtFileEnd = c.ranToTheEnd;
    std::optional<CheckNumberMismatch> found = checkNumberMismatch(reader, Place::FinishSection);
    ASSERT_EQ(found.has_value(), c.mismatch);
    if (found) {
      EXPECT_EQ(found->stated, wrong);
      EXPECT_EQ(found->computed, right);
    }
  }
}

// However the list closes net 42, the report and the stored records must be the same, byte for
// byte.
TEST(ListEndEndToEnd, TheLastNetEndsAtCommentLinesOrACtrlZ) {
  std::string body = crlf(kBody);
  std::string lfBody;
  for (const std::string& line : kBody) lfBody += line + "\n";
  const std::string closing = crlf({";S End of list", ";S 3 nodes"});
  struct Case {
    const char* what;
    std::string list;
  };
  const std::vector<Case> cases = {
      {"comment lines, then the end of the file", body + closing},
      {"comment lines and a Ctrl-Z", body + closing + kEndOfData},
      {"a Ctrl-Z right after the last entry", body + kEndOfData},
      {"comment lines without a line end", body + ";S End of list"},
      {"LF-only lines and a Ctrl-Z", lfBody + ";S End of list\n" + kEndOfData},
      {"a ; after the mark is never read", body + kEndOfData + ";\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeBytes(dir.file("NODELIST.003"), c.list);
    RunResult build = runNetdelt(dir.path, {"7:42"});
    EXPECT_EQ(build.err, "");
    EXPECT_EQ(build.status, 0);
    EXPECT_EQ(readBytes(dir.file("netdelt.txt")), kAdded);
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), kStored);
    // The first run left netdelt.dat behind, so the same command now compares instead of building.
    // The list is the same, so nothing may be reported as changed and the records must keep their
    // bytes.
    RunResult comparison = runNetdelt(dir.path, {"7:42"});
    EXPECT_EQ(comparison.err, "");
    EXPECT_EQ(comparison.status, 0);
    EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))), noChangesReport("7", "42"));
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), kStored);
  }
}

TEST(ListEndEndToEnd, AListCutShortInsideTheNetStillStops) {
  // The last entry, then nothing: neither a comment nor a Ctrl-Z says the list ended there.
  for (bool firstBuild : {true, false}) {
    SCOPED_TRACE(firstBuild ? "first build" : "comparison");
    ScratchDir dir;
    writeBytes(dir.file("NODELIST.003"), crlf(kBody));
    // The data file's presence is what makes the run a comparison.
    if (!firstBuild) writeBytes(dir.file("netdelt.dat"), kStored);
    RunResult run = runNetdelt(dir.path, {"7:42"});
    EXPECT_EQ(expectFatalReport(run.err, firstBuild ? "Error 62 buildDatabase\r\n" : "Error 62 runComparison\r\n"),
              "NODELIST.003 ends inside net 7:42 after line 6, with no \";\" line and no end-of-file mark: it may "
              "be cut short; fetch it again");
    // A first build leaves no data file.
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), firstBuild ? "<missing>" : kStored);
  }
}

TEST(ListEndEndToEnd, TheCheckNumberIsCheckedWhereTheSectionRanToTheEnd) {
  const std::string rest = crlf(kBody) + crlf({";S End of list"}) + kEndOfData;
  // Summed without the Ctrl-Z that `rest` ends with, since the mark and what follows it are not
  // part of the lines.
  const std::string right = fiveDigits(crc16(0, crlf(kBody) + crlf({";S End of list"})));
  const std::string wrong = right == "12345" ? "12346" : "12345";
  // The same lines with LF alone, to be listed under the number worked out from the CR LF text.
  std::string lfRest;
  for (const std::string& line : kBody) lfRest += line + "\n";
  lfRest += ";S End of list\n" + kEndOfData;
  const std::string mismatch = "netdelt: NODELIST.003 says its check number is " + wrong + ", its lines give " +
                               right + ": it may be cut short or changed\r\n";
  struct Case {
    const char* what;
    std::string list;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"the number matches", withFirstLine(right, rest), ""},
      {"an LF-only copy gives the same number", firstLine(right) + "\n" + lfRest, ""},
      {"a wrong number is a warning", withFirstLine(wrong, rest), mismatch},
      {"a number beyond 16 bits never matches", withFirstLine("99999", rest),
       "netdelt: NODELIST.003 says its check number is 99999, its lines give " + right +
           ": it may be cut short or changed\r\n"},
      // The digits are compared, not a value cut to 16 bits: 65536 above the lines' own number is
      // another number.
      {"a number 65536 above the lines' own", withFirstLine(std::to_string(std::stoi(right) + 65536), rest),
       "netdelt: NODELIST.003 says its check number is " + std::to_string(std::stoi(right) + 65536) +
           ", its lines give " + right + ": it may be cut short or changed\r\n"},
      {"a first line without a number", ";A Invented Nodelist\r\n" + rest, ""},
      // A net closed by ";" is not the end of the list: nothing is checked.
      {"a section closed by ;", withFirstLine(wrong, crlf(kBody) + crlf({";", ";S End of list"})), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeBytes(dir.file("NODELIST.003"), c.list);
    RunResult build = runNetdelt(dir.path, {"7:42"});
    // A mismatch only warns: the status stays 0 and the records are stored in full.
    EXPECT_EQ(build.err, c.err);
    EXPECT_EQ(build.status, 0);
    EXPECT_EQ(readBytes(dir.file("netdelt.dat")), kStored);
    RunResult comparison = runNetdelt(dir.path, {"7:42"});
    // The comparison reads the list anew, so the same warning comes again.
    EXPECT_EQ(comparison.err, c.err);
    EXPECT_EQ(comparison.status, 0);
    EXPECT_EQ(withoutTitleDate(readBytes(dir.file("netdelt.txt"))), noChangesReport("7", "42"));
  }
}

}  // namespace
