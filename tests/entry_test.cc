// Splitting a section line into kind, node number, town and sysop, as the runs do: the line split
// once (splitEntry), then its head and its names asked for, each with its own stop.
#include <gtest/gtest.h>

#include "base/fatal_error.h"
#include "database/node_record.h"
#include "nodelist/entry.h"
#include "support/expect_stop.h"

namespace {

// Blanks up to 36 characters, the width of a stored name. The text must not be longer: the
// subtraction is unsigned and would wrap round to a huge count.
std::string padded(const std::string& text) { return text + std::string(36 - text.size(), ' '); }

// Takes the whole width by its size, so that the blanks at the end are compared too.
std::string fieldString(const TextField& field) { return std::string(field.data(), field.size()); }

// True when the line's head does not stop the run.
bool readsAsNumber(const EntrySplit& split) {
  try {
    entryHead(split);
    return true;
  } catch (const FatalError&) {
    return false;
  }
}

TEST(Entry, SplitsLinesIntoKindNumberTownAndSysop) {
  struct Case {
    std::string line;
    EntryKind kind;
    std::string nodeText;
    std::int32_t nodeNumber;
    std::string town, sysop;  // before fitting
  };
  const std::string forty(40, 'L');
  const std::vector<Case> cases = {
      {",12,Some_BBS,Glen_Ridge,Tam_Orlo,1-555-0100,9600,CM", EntryKind::Other, "12", 12, "Glen Ridge", "Tam Orlo"},
      {"Host,275,Net_Gate,Glen_Ridge,Vi_Nash,1-555-0101", EntryKind::Host, "0", 0, "Glen Ridge", "Vi Nash"},
      {"host,999,a,b,c,", EntryKind::Host, "0", 0, "b", "c"},
      {"HOSTS,7,a,b,c,", EntryKind::Host, "0", 0, "b", "c"},
      {"down,7,a,b,c,", EntryKind::Down, "7", 7, "b", "c"},
      {"DOWN,7,a,b,c,", EntryKind::Down, "7", 7, "b", "c"},
      {"Downtown,8,a,b,c,", EntryKind::Down, "8", 8, "b", "c"},
      {"Pvt,3,a,b,c,", EntryKind::Other, "3", 3, "b", "c"},
      {"Hold,4,a,b,c,", EntryKind::Other, "4", 4, "b", "c"},
      {"Zone,1,a,b,c,", EntryKind::Other, "1", 1, "b", "c"},
      {",,Name,Town,Sysop,phone", EntryKind::Other, "", 0, "Town", "Sysop"},
      {", 12 ,Name,Town,Sysop,", EntryKind::Other, " 12 ", 12, "Town", "Sysop"},
      {",007,n,A__B,_Lead_,", EntryKind::Other, "007", 7, "A  B", " Lead "},
      {",1,n," + forty + ",s,", EntryKind::Other, "1", 1, std::string(36, 'L'), "s"},
      {",1,n,,,", EntryKind::Other, "1", 1, "", ""},
      {",65536,n,t,s,", EntryKind::Other, "65536", 65536, "t", "s"},
      {",-3,n,t,s,", EntryKind::Other, "-3", -3, "t", "s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EntrySplit split = splitEntry(c.line);
    EntryHead head = entryHead(split);
    EntryNames names = entryNames(split);
    EXPECT_EQ(head.kind, c.kind);
    EXPECT_EQ(head.nodeText, c.nodeText);
    EXPECT_EQ(head.nodeNumber, c.nodeNumber);
    EXPECT_EQ(fieldString(fitName(names.town)), padded(c.town));
    EXPECT_EQ(fieldString(fitName(names.sysop)), padded(c.sysop));
  }
}

// The head's stop comes before the names': a line that lacks both stops as a bad head. The stop
// holds the line and its number.
TEST(Entry, LinesWithoutTheirCommasAreErrorFive) {
  struct Case {
    std::string line;
    Place place;
  };
  const std::vector<Case> cases = {
      {"", Place::ParseEntryHead},
      {";S Net news", Place::ParseEntryHead},
      {"; ", Place::ParseEntryHead},
      {",12", Place::ParseEntryHead},
      {"Host,275", Place::ParseEntryNames},
      {"Host", Place::ParseEntryNames},
      {",12,", Place::ParseEntryNames},
      {",12,Name,Town,Sysop", Place::ParseEntryNames},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    FatalError error = stopOf([&] {
      EntrySplit split = splitEntry(c.line, 41);
      entryHead(split);
      entryNames(split);
    });
    EXPECT_EQ(error.number, 5);
    EXPECT_EQ(error.place, c.place);
    EXPECT_EQ(error.line, c.line);
    EXPECT_EQ(error.lineNumber, 41);
  }
}

TEST(Entry, NumbersBeyondThirtyTwoBitsAreErrorSix) {
  for (const char* line : {",1E999,n,t,s,", ",&H80000000,n,t,s,"}) {
    FatalError error = stopOf([&] { entryHead(splitEntry(line)); });
    EXPECT_EQ(error.number, 6);
    EXPECT_EQ(error.place, Place::ParseEntryHead);
  }
}

// The fields by a plain split at every comma, beside what the entry functions give, for lines of
// every length up to 80 with their commas at the start, in the middle, at the end and across the
// 16- and 64-byte steps in which the commas are looked for.
TEST(Entry, FindsTheFieldsWhereverTheCommasFall) {
  auto plainFields = [](const std::string& line) {
    std::vector<std::string> fields(1);
    for (char c : line) {
      if (c == ',') fields.emplace_back();
      else fields.back() += c;
    }
    return fields;
  };
  int lines = 0;
  for (std::size_t length = 1; length <= 80; ++length) {
    for (std::size_t spacing = 1; spacing <= 17; spacing += 4) {
      for (std::size_t first = 0; first < length; first += 3) {
        std::string line(length, 'x');
        for (std::size_t at = first; at < length; at += spacing) line[at] = ',';
        // Commas counted from the end too, so that the last bytes of short lines hold them.
        std::string fromEnd(length, 'x');
        for (std::size_t k = 0; k < length; k += spacing) fromEnd[length - 1 - k] = ',';
        for (const std::string& text : {line, fromEnd}) {
          SCOPED_TRACE(text);
          ++lines;
          std::vector<std::string> fields = plainFields(text);
          EntrySplit split = splitEntry(text);
          if (fields.size() < 3) {
            EXPECT_EQ(stopOf([&] { entryHead(split); }).place, Place::ParseEntryHead);
            continue;
          }
          EXPECT_EQ(entryHead(split).nodeText, fields[1]);
          if (fields.size() < 6) {
            EXPECT_EQ(stopOf([&] { entryNames(split); }).place, Place::ParseEntryNames);
            continue;
          }
          EntryNames names = entryNames(split);
          EXPECT_EQ(names.town, fields[3]);
          EXPECT_EQ(names.sysop, fields[4]);
        }
      }
    }
  }
  EXPECT_GT(lines, 1000);
}

// A line split where it lies in the read buffer, in one pass that also finds its end, against
// the same line split alone: lines of every length up to 150 (so their ends and commas fall in
// every 16-byte step, before and after the first 64 bytes), numbers of every shape, tabs and
// other control bytes inside, each with every kind of end. The bytes after the data are line
// ends and commas, which the split must not take for the line's.
TEST(Entry, SplitsALineInTheBufferAsItSplitsTheLineAlone) {
  struct Ending {
    std::string bytes;   // after the line, up to the data's end
    std::size_t taken;   // the bytes of the end that go with the line; 0: the data does not say
  };
  const std::vector<Ending> endings = {
      {"\r\n,x", 2}, {"\n,x", 1}, {"\r,x", 1}, {"\r\r", 1}, {"\n", 1}, {"\r\n", 2},
      {"\r", 0},       {"", 0},
  };
  std::vector<std::string> lines = {
      "", ",", ",,,,,", "Host,9,n,t,s,", "hOsT", "Down,12,n,t,s", "Zone", "Regi,1,", ";", ";S note",
      ",12345,n,t,s,", ",123456,n,t,s,", ",0,n,t,s,", ",00009,n,t,s,", ",1a,n,t,s,", ",a1,n,t,s,",
      ", 12,n,t,s,", ",&H1F,n,t,s,", ",-5,n,t,s,", ",1.5,n,t,s,", ",9:,n,t,s,", ",1/,n,t,s,",
      ",\x80,n,t,s,", ",\xff" "99,n,t,s,", ",4\t,n,t,s,", "\t,5,n,t,s,", ",6,n\x01b,t,s,", "Pvt,7,\x0c,t,s",
  };
  for (std::size_t length = 1; length <= 150; ++length) {
    for (std::size_t spacing : {1, 7, 13, 30}) {
      std::string line(length, 'x');
      for (std::size_t at = length % spacing; at < length; at += spacing) line[at] = ',';
      lines.push_back(line);
      line[length / 2] = '\t';
      lines.push_back(line);
    }
  }
  int splits = 0;
  for (const std::string& line : lines) {
    const EntrySplit alone = splitEntry(line);
    for (const Ending& ending : endings) {
      SCOPED_TRACE(line + "|" + ending.bytes);
      const std::string data = line + ending.bytes;
      std::string buffer = data + std::string(kEntryScanReach, '\n');
      for (std::size_t k = data.size() + 1; k < buffer.size(); k += 3) buffer[k] = ',';
      EntrySplit split;
      const std::size_t taken = splitEntryInBuffer(buffer.data(), buffer.data() + data.size(), split);
      ++splits;
      if (ending.taken == 0) {
        EXPECT_EQ(taken, 0u);
        continue;
      }
      ASSERT_EQ(taken, line.size() + ending.taken);
      EXPECT_EQ(split.line, line);
      EXPECT_EQ(split.line.data(), buffer.data());
      EXPECT_EQ(split.head, alone.head);
      EXPECT_EQ(split.kind, alone.kind);
      ASSERT_EQ(split.commas, alone.commas);
      for (int k = 0; k < split.commas; ++k) EXPECT_EQ(split.comma[k], alone.comma[k]);
      EXPECT_EQ(split.numberRead, alone.numberRead);
      if (split.numberRead) {
        EXPECT_EQ(split.nodeNumber, alone.nodeNumber);
      }
      if (split.commas >= 2 && (alone.kind == EntryKind::Host || readsAsNumber(alone))) {
        EXPECT_EQ(entryHead(split).nodeNumber, entryHead(alone).nodeNumber);
      }
    }
  }
  EXPECT_GT(splits, 4000);
}

}  // namespace
