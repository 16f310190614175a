// The line rules: CR ends a line, one LF after it is eaten (also across a buffer refill), a LF
// alone ends a line too, Ctrl-Z ends the data for good, and reading past the data is error 62.
#include <gtest/gtest.h>

#include "base/fatal_error.h"
#include "nodelist/nodelist_reader.h"
#include "support/expect_stop.h"
#include "support/scratch.h"

namespace {

// The lines readLine gives until atEnd, and the error number that stops a further read.
struct Reading {
  std::vector<std::string> lines;
  int errorAfter = 0;
};

Reading readAll(const std::string& bytes, std::size_t bufferSize) {
  ScratchDir dir;
  writeBytes(dir.file("in"), bytes);
  LineSource source = openLineSource(dir.file("in"), Place::OpenNodelistReader, bufferSize);
  Reading reading;
  std::string line;
  while (!atEnd(source, Place::OpenNodelistReader)) {
    readLine(source, line, Place::OpenNodelistReader);
    reading.lines.push_back(line);
  }
  try {
    readLine(source, line, Place::OpenNodelistReader);
  } catch (const FatalError& error) {
    reading.errorAfter = error.number;
  }
  return reading;
}

// The lines a nodelist reader takes until the data ends, each split as the reader split it
// where it found it; the split must be the one the line alone gives.
std::vector<std::string> advanceThroughAll(const std::string& bytes, std::size_t bufferSize) {
  ScratchDir dir;
  writeBytes(dir.file("in"), bytes);
  NodelistReader reader = openNodelistReader(dir.file("in"), ReaderSource::Nodelist, bufferSize);
  std::vector<std::string> lines;
  while (!atEnd(reader.source, Place::OpenNodelistReader)) {
    advance(reader, Place::OpenNodelistReader);
    lines.emplace_back(lineInHand(reader));
    const EntrySplit& split = entryInHand(reader);
    const EntrySplit alone = splitEntry(lines.back());
    EXPECT_EQ(split.line, lines.back());
    EXPECT_EQ(split.lineNumber, reader.lineNumber);
    EXPECT_EQ(split.head, alone.head);
    EXPECT_EQ(split.kind, alone.kind);
    EXPECT_EQ(split.commas, alone.commas);
    for (int k = 0; k < split.commas && k < alone.commas; ++k) EXPECT_EQ(split.comma[k], alone.comma[k]);
    EXPECT_EQ(split.numberRead, alone.numberRead);
    EXPECT_EQ(split.nodeNumber, alone.nodeNumber);
  }
  EXPECT_EQ(stopOf([&] { advance(reader, Place::OpenNodelistReader); }).number, 62);
  return lines;
}

TEST(LineSource, SplitsLinesByTheDosRulesWithAnyBufferSize) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"abc\r\n", {"abc"}},
      {"abc\r\ndef", {"abc", "def"}},
      {"abc\rdef\r", {"abc", "def"}},
      {"a\r\r\nb\r\n", {"a", "", "b"}},
      {"\r\n\r\n", {"", ""}},
      {"one\ntwo\nthree\n", {"one", "two", "three"}},
      {"one\ntwo", {"one", "two"}},
      {"a\r\n\nb\r\n", {"a", "", "b"}},
      {"abc\r\n\n", {"abc", ""}},
      {"\n\r\n\r", {"", "", ""}},
      {"a\n\x1a" "b\n", {"a"}},
      {"a\r\nb\x1a" "c\r\nd\r\n", {"a", "b"}},
      {"a\r\n\x1a\r\nb", {"a"}},
      {"\x1a" "abc", {}},
      {"", {}},
      {std::string("t\tx\0y\r\n", 7), {std::string("t\tx\0y", 5)}},
      // Entries of ten bytes: with reads of 11 and 12 bytes the first one's CR, then its LF,
      // is the last byte of a read.
      {",1,n,t,s,x\r\n,22,n,t,s,\r\nDown,3,n,t,s", {",1,n,t,s,x", ",22,n,t,s,", "Down,3,n,t,s"}},
      {",1,n,t,s,x\n,22,n,t,s,\rHost,3,n,t,s\r", {",1,n,t,s,x", ",22,n,t,s,", "Host,3,n,t,s"}},
  };
  for (const Case& c : cases) {
    for (std::size_t bufferSize : {1u, 2u, 3u, 4u, 11u, 12u, 13u, 128u}) {
      SCOPED_TRACE(testing::PrintToString(c.bytes) + " buffer " + std::to_string(bufferSize));
      Reading reading = readAll(c.bytes, bufferSize);
      EXPECT_EQ(reading.lines, c.lines);
      EXPECT_EQ(reading.errorAfter, 62);
      EXPECT_EQ(advanceThroughAll(c.bytes, bufferSize), c.lines);
    }
  }
}

TEST(LineSource, EatsTheLineFeedThatARefillSeparatesFromItsCarriageReturn) {
  // With a buffer of 4 the CR is the last byte of the first read and the LF the first of the next.
  Reading reading = readAll("abc\r\ndef\r\n", 4);
  EXPECT_EQ(reading.lines, (std::vector<std::string>{"abc", "def"}));
}

TEST(LineSource, ReadsALineLongerThanManyBuffers) {
  std::string longLine(100000, 'x');
  Reading reading = readAll(longLine + "\r\nend", 128);
  EXPECT_EQ(reading.lines, (std::vector<std::string>{longLine, "end"}));
}

TEST(LineSource, MissingFileIsErrorFiftyThree) {
  ScratchDir dir;
  FatalError error = stopOf([&] { openLineSource(dir.file("absent"), Place::ConvertMakenlControl); });
  EXPECT_EQ(error.number, 53);
  EXPECT_EQ(error.place, Place::ConvertMakenlControl);
}

}  // namespace
