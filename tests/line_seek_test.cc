// The seek over whole lines (advanceToLineBeginning) against the plain way it stands for:
// advancing line by line until a line begins with the key. Both must end on the same line with
// the same line number and check number, or stop with the same error 62 with the same count of
// lines read, for any file and any buffer size (so that a line end, a CR LF, a Ctrl-Z and a key
// fall on every side of a refill).
#include <gtest/gtest.h>

#include <cstdint>

#include "base/fatal_error.h"
#include "nodelist/nodelist_reader.h"
#include "support/scratch.h"

namespace {

struct SeekStep {
  std::string key;
  std::string otherKey;  // may be empty
};

// Where the reader stands after each step, or how it stopped.
struct Outcome {
  std::vector<std::string> lines;
  std::vector<std::int64_t> lineNumbers;
  std::string checkNumber;
  int error = 0;
  std::int64_t lineNumberAtError = 0;
  std::string lineAtError;

  bool operator==(const Outcome&) const = default;
};

bool beginsWith(std::string_view line, std::string_view key) { return line.substr(0, key.size()) == key; }

// Takes each step with `seek`, noting where the reader stands after it, or how it stopped.
template <typename Seek>
Outcome seekWith(const std::string& path, const std::vector<SeekStep>& steps, std::size_t bufferSize, Seek seek) {
  NodelistReader reader = openNodelistReader(path, ReaderSource::Nodelist, bufferSize);
  Outcome outcome;
  try {
    for (const SeekStep& step : steps) {
      seek(reader, step);
      outcome.lines.emplace_back(lineInHand(reader));
      outcome.lineNumbers.push_back(reader.lineNumber);
    }
  } catch (const FatalError& error) {
    outcome.error = error.number;
    outcome.lineNumberAtError = reader.lineNumber;
    outcome.lineAtError = lineInHand(reader);
  }
  outcome.checkNumber = reader.checkNumber;
  return outcome;
}

Outcome seekByLines(const std::string& path, const std::vector<SeekStep>& steps) {
  return seekWith(path, steps, 64 * 1024, [](NodelistReader& reader, const SeekStep& step) {
    do {
      advance(reader, Place::OpenNodelistReader);
    } while (!beginsWith(lineInHand(reader), step.key) &&
             (step.otherKey.empty() || !beginsWith(lineInHand(reader), step.otherKey)));
  });
}

Outcome seekByScan(const std::string& path, const std::vector<SeekStep>& steps, std::size_t bufferSize) {
  return seekWith(path, steps, bufferSize, [](NodelistReader& reader, const SeekStep& step) {
    advanceToLineBeginning(reader, step.key, step.otherKey, Place::OpenNodelistReader);
  });
}

void expectSameSeek(const std::string& bytes, const std::vector<SeekStep>& steps) {
  ScratchDir dir;
  writeBytes(dir.file("in"), bytes);
  Outcome expected = seekByLines(dir.file("in"), steps);
  for (std::size_t bufferSize : {1u, 2u, 3u, 5u, 8u, 15u, 16u, 17u, 18u, 33u, 64u, 100u, 4096u, 65536u}) {
    SCOPED_TRACE("buffer " + std::to_string(bufferSize));
    Outcome got = seekByScan(dir.file("in"), steps, bufferSize);
    EXPECT_EQ(got.lines, expected.lines);
    EXPECT_EQ(got.lineNumbers, expected.lineNumbers);
    EXPECT_EQ(got.checkNumber, expected.checkNumber);
    EXPECT_EQ(got.error, expected.error);
    EXPECT_EQ(got.lineNumberAtError, expected.lineNumberAtError);
    EXPECT_EQ(got.lineAtError, expected.lineAtError);
  }
}

// A net's worth of lines of some 60 bytes, the Host line first.
std::string netLines(int net, int nodes, const std::string& end) {
  std::string n = std::to_string(net);
  std::string text = "Host," + n + ",Net_" + n + ",Hub_Town,Hub_Sysop,1-555-0000,9600,CM" + end;
  for (int node = 1; node <= nodes; ++node) {
    std::string k = std::to_string(node);
    text += (node % 7 == 0 ? "Hold," : ",") + k + ",Node_" + k + ",Zeta_Town,Hal_Sysop_" + k + ",1-555-" + k +
            ",9600,CM" + end;
  }
  return text + ";" + end;
}

TEST(LineSeek, EndsWhereAdvancingLineByLineEnds) {
  const std::vector<SeekStep> zoneThenHost = {{"Zone,2,", ""}, {"Host,30,", "Zone,"}};
  struct Case {
    std::string name;
    std::string bytes;
    std::vector<SeekStep> steps;
  };
  std::string list;
  for (const char* end : {"\r\n", "\n", "\r"}) {
    list += "Zone,1,One,Town,Zed,1,1,CM" + std::string(end) + netLines(30, 40, end) + "Zone,2,Two,T,Z,1,1,CM" + end +
            netLines(29, 30, end) + netLines(30, 20, end);
  }
  const std::vector<Case> cases = {
      {"CR LF lines", "; list : 12345\r\n" + netLines(1, 50, "\r\n") + "Zone,2,x\r\n" + netLines(30, 3, "\r\n"),
       zoneThenHost},
      {"LF lines", ";A head\n" + netLines(5, 50, "\n") + "Zone,2,x\n" + netLines(30, 3, "\n"), zoneThenHost},
      {"CR lines", ";A head : 00001\r" + netLines(5, 50, "\r") + "Zone,2,x\r" + netLines(30, 3, "\r"), zoneThenHost},
      {"CR CR LF and LF LF", "a\r\r\nb\n\nZone,2,\r\r\nHost,30,\n\n", zoneThenHost},
      {"each style in turn, three times", list, {{"Zone,2,", ""}, {"Host,30,", "Zone,"}, {"Host,30,", "Zone,"},
                                                 {"Zone,2,", ""}, {"Host,30,", "Zone,"}, {"Host,30,", "Zone,"}}},
      {"the key on the first line", "Zone,2,first\r\nHost,30,\r\n", zoneThenHost},
      {"the key inside lines only", ",1,Zone,2,x\r\n Zone,2,\r\nxZone,2,\r\n;Zone,2,\r\n", zoneThenHost},
      {"a line shorter than the key", "Zone,2\r\nZone,\r\nZone,2,\r\nHost,3\r\nHost,30", zoneThenHost},
      {"the next zone first", "Zone,2,\r\n" + netLines(29, 30, "\r\n") + "Zone,3,\r\n" + netLines(30, 3, "\r\n"),
       zoneThenHost},
      {"no such zone", netLines(1, 80, "\r\n") + "Zone,20,\r\nZone,2\r\n", zoneThenHost},
      {"no such net, the list ends without a line end", "Zone,2,\r\n" + netLines(31, 80, "\r\n") + "Host,3",
       zoneThenHost},
      {"a Ctrl-Z before the zone", netLines(1, 40, "\r\n") + "\x1a" + "Zone,2,\r\nHost,30,\r\n", zoneThenHost},
      {"a Ctrl-Z inside the zone's lines",
       "Zone,2,\r\n" + netLines(29, 40, "\r\n") + "Host,3\x1a" "0,\r\n" + netLines(30, 3, "\r\n"), zoneThenHost},
      {"the Host line ends at a Ctrl-Z", "Zone,2,\r\n" + netLines(29, 40, "\n") + "Host,30,x\x1a", zoneThenHost},
      {"a long line before the zone", std::string(5000, 'Z') + "\r\n" + std::string(3000, 'H') + "\rZone,2,\n" +
                                          "Host,30," + std::string(4000, 'h') + "\r\n",
       zoneThenHost},
      // More line ends in a row than a byte counts: the counters must be added up in time.
      {"empty lines only", std::string(10000, '\n') + std::string(9000, '\r') + "\r\n\r\n", zoneThenHost},
      {"an empty file", "", zoneThenHost},
      {"a key holding a line end", "Host,1\nHost,1\r\n2,x\r\nHost,12,\r\n", {{"Host,1\n", ""}, {"Host,12,", ""}}},
      {"two keys of one first byte", netLines(7, 40, "\r\n") + "Hub,9,\r\nHost,8,\r\n", {{"Host,8,", "Hub,"}}},
      // Control bytes other than line ends before a key's first byte: looked at closely, passed.
      {"a tab, a form feed and a NUL before the key", netLines(1, 30, "\r\n") + "x\tZone,2,\x0cHost,30,\r\n" +
                                                          std::string("y\0Zone,2,\x0bZone,2,\r\n", 19) +
                                                          netLines(2, 30, "\r\n") + "Zone,2,\r\nHost,30,\r\n",
       zoneThenHost},
      {"lone CRs among CR LFs", netLines(1, 30, "\r\n") + "a\rb\r\rZone,1\r\nZone,2,\rHost,3\r\n\rHost,30,\r",
       zoneThenHost},
      {"the key's first byte after the file's last line end", netLines(1, 30, "\r\n") + "Z", zoneThenHost},
      {"the file ends in a CR", netLines(1, 30, "\r\n") + "Zone,2,\r" + netLines(30, 30, "\r\n") + "Host,30,\r",
       zoneThenHost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectSameSeek(c.bytes, c.steps);
  }
}

TEST(LineSeek, EndsWhereAdvancingLineByLineEndsWithTheKeyAtEveryOffset) {
  // One long line of every length before the keys, so that a line end and the key's first byte
  // after it fall on every byte of the 128 the scan takes at a time: at a round's last byte, and
  // just past it.
  for (const char* end : {"\r\n", "\n", "\r"}) {
    for (std::size_t pad = 0; pad <= 300; ++pad) {
      SCOPED_TRACE(std::to_string(pad) + " bytes");
      std::string bytes = ";A head" + std::string(end) + std::string(pad, 'x') + end + "Zone,2,a" + end +
                          std::string(300 - pad, 'y') + end + "Host,30," + end;
      expectSameSeek(bytes, {{"Zone,2,", ""}, {"Host,30,", "Zone,"}});
    }
  }
}

TEST(LineSeek, EndsWhereAdvancingLineByLineEndsOnMixedLineEnds) {
  // Lines of every length up to 70 with every kind of end in a fixed pseudo-random order, so that
  // line ends fall on every byte of the sixteen the scan takes at a time.
  std::uint32_t state = 12345;
  auto next = [&state](std::uint32_t range) {
    state = state * 1103515245u + 12345u;
    return (state >> 16) % range;
  };
  const std::vector<std::string> ends = {"\r\n", "\n", "\r", "\r\r\n", "\n\r"};
  const std::vector<std::string> starts = {",", "Host,1,", "Host,12,", "Zone,3,", "Zone,", "Hold,", "Z", "H", ""};
  std::string bytes = "; the head : 54321\r\n";
  for (int line = 0; line < 4000; ++line) {
    bytes += starts[next(static_cast<std::uint32_t>(starts.size()))];
    bytes += std::string(next(70), static_cast<char>('a' + next(26)));
    bytes += ends[next(static_cast<std::uint32_t>(ends.size()))];
  }
  expectSameSeek(bytes, {{"Zone,3,", ""}, {"Host,12,", "Zone,"}, {"Host,12,", "Zone,"}, {"Zone,3,", ""},
                         {"Host,1,", ""}, {"Host,12,", "Zone,"}, {"Host,99,", ""}});
}

}  // namespace
