// How a nodelist file ends, as the words of a stop judge it: an end-of-file mark, a line end
// after the last line, the lines counted as the line reader counts them, and the check number.
#include <gtest/gtest.h>

#include "nodelist/check_number.h"
#include "nodelist/list_ending.h"
#include "support/scratch.h"

namespace {

// A first line stating the check number of `rest` (every line after the first, each with CR
// LF), or `number` when one is given.
std::string withCheckNumber(const std::string& rest, std::string number = "") {
  if (number.empty()) {
    number = std::to_string(crc16(0, rest));
    number.insert(0, 5 - number.size(), '0');
  }
  return ";A Invented list : " + number + "\r\n" + rest;
}

TEST(ListEnding, TellsTheMarkTheLastLineEndTheLinesAndTheCheckNumber) {
  struct Case {
    const char* what;
    std::string bytes;
    bool endMark, lastLineEnded;
    std::int64_t lines;
    bool checkNumberWrong;
  };
  const std::string body = "Zone,1,x\r\nHost,2,y\r\n";
  const std::vector<Case> cases = {
      {"a whole list", withCheckNumber(body) + "\x1a", true, true, 3, false},
      {"the same without its Ctrl-Z", withCheckNumber(body), false, true, 3, false},
      {"cut inside a line", withCheckNumber(body).substr(0, 30), false, false, 2, true},
      {"padded with NULs", withCheckNumber(body) + std::string(20, '\0'), false, false, 4, true},
      {"a wrong number", withCheckNumber(body, "00001"), false, true, 3, true},
      {"no number stated", ";A Invented list\r\n" + body, false, true, 3, false},
      {"lines ended by LF alone", ";A x\nZone,1,x\nHost,2", false, false, 3, false},
      {"lines ended by CR alone", "a\rb\rc\r", false, true, 3, false},
      {"a Ctrl-Z right after a line without its end",
       "a\r\nb\x1a"
       "c\r\n",
       true, false, 2, false},
      {"nothing", "", false, true, 0, false},
      {"a Ctrl-Z alone", "\x1a", true, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    writeBytes(dir.file("NODELIST.001"), c.bytes);
    // Asked of a reader that has read nothing yet, and of one that has read up to each of the
    // lines: it reads on from there, with small reads too.
    for (std::int64_t linesRead = 0; linesRead <= c.lines; ++linesRead) {
      for (std::size_t bufferSize : {std::size_t{64 * 1024}, std::size_t{3}}) {
        SCOPED_TRACE(std::to_string(linesRead) + " lines read, reads of " + std::to_string(bufferSize));
        NodelistReader reader = openNodelistReader(dir.file("NODELIST.001"), ReaderSource::Nodelist, bufferSize);
        for (std::int64_t k = 0; k < linesRead; ++k) advance(reader, Place::SeekSection);
        std::optional<ListEnding> ending = listEndingOf(reader);
        ASSERT_TRUE(ending.has_value());
        EXPECT_EQ(ending->endMark, c.endMark);
        EXPECT_EQ(ending->lastLineEnded, c.lastLineEnded);
        EXPECT_EQ(ending->lines, c.lines);
        EXPECT_EQ(ending->checkNumberWrong, c.checkNumberWrong);
      }
    }
  }
}

}  // namespace
