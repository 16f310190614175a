// The report's header, its node lines and the no-changes rule, written to a real file with a
// pinned clock. The lines go into the report's copy, netdelt.$$o beside it, which takes the
// report's name only when the run completes.
#include <gtest/gtest.h>

#include <set>

#include "base/fatal_error.h"
#include "report/report_file.h"
#include "support/expect_stop.h"
#include "support/scratch.h"

namespace {

// The last argument is in hundredths of a second, so 59 and 60 mean 59.60 seconds. Values are
// stored as given, with no range check.
platform::LocalTime at(int year, int month, int day, int hour, int minute, int second, int hundredths) {
  platform::LocalTime time;
  time.year = year;
  time.month = month;
  time.day = day;
  time.hour = hour;
  time.minute = minute;
  time.second = second;
  time.hundredths = hundredths;
  return time;
}

TEST(ReportFile, TitleTimeIsRoundedToTheNearestSecondWithoutTouchingTheDate) {
  EXPECT_EQ(titleDateTime(at(1996, 3, 14, 9, 5, 20, 0)), "03-14-1996  09:05");
  EXPECT_EQ(titleDateTime(at(2026, 12, 22, 10, 59, 59, 60)), "12-22-2026  11:00");
  EXPECT_EQ(titleDateTime(at(2026, 12, 22, 10, 59, 59, 49)), "12-22-2026  10:59");
  // Exactly half a second rounds up. The carry wraps the hour to 00 but stops there, so the title
  // still shows 12-31 although midnight belongs to the next day.
  EXPECT_EQ(titleDateTime(at(2026, 12, 31, 23, 59, 59, 50)), "12-31-2026  00:00");
  EXPECT_EQ(titleDateTime(at(2001, 1, 2, 0, 0, 0, 0)), "01-02-2001  00:00");
}

// Each call works in a scratch directory of its own, so no earlier report can leak into the bytes
// returned.
std::string writtenReport(const std::string& zone, const std::string& net, bool anyLine) {
  ScratchDir dir;
  ReportFile report = openReport(dir.file("report"));
  writeReportHeader(report, zone, net, at(1996, 3, 14, 9, 5, 20, 0));
  if (anyLine) {
    NodeRecord record;
    record.nodeNumber = 4;
    record.sysop = fitField("Bo Tanner");
    record.town = fitField("Millbrook");
    writeReportLine(report, ReportLineKind::Disappeared, net, record);
  }
  // No flag is passed here: the report itself has to know whether a node line was written. Without
  // one, this call adds the no-changes line, which is why it needs the net.
  finishReport(report, net);
  return readBytes(dir.file("netdelt.$$o"));
}

// What the report's copy holds once the header alone is written and the copy closed.
std::string writtenHeader(const std::string& zone, const std::string& net) {
  ScratchDir dir;
  ReportFile report = openReport(dir.file("report"));
  writeReportHeader(report, zone, net, at(1996, 3, 14, 9, 5, 20, 0));
  // Closing directly instead of calling finishReport keeps the no-changes line out, leaving just
  // the header.
  closeText(report.out, Place::FinishReport);
  return readBytes(dir.file("netdelt.$$o"));
}

// The clock's hundredths, which round the title's time, are hundredths: 0 to 99, and over some
// fifty milliseconds of readings they take more than one value.
TEST(ReportFile, TheClockGivesHundredthsOfASecond) {
  std::set<int> seen;
  // The deadline uses the monotonic clock, so a wall-clock adjustment during the loop can't
  // stretch or cut the sampling.
  double until = platform::monotonicSeconds() + 0.05;
  while (platform::monotonicSeconds() < until) {
    int hundredths = platform::localTime().hundredths;
    ASSERT_GE(hundredths, 0);
    ASSERT_LE(hundredths, 99);
    seen.insert(hundredths);
  }
  // A clock that filled in a constant, such as 0, would pass the range checks above but fail here.
  EXPECT_GT(seen.size(), 1u);
}

TEST(ReportFile, HeaderAndNoChangesLine) {
  std::string header =
      "LIST OF CHANGES TO ZONE 1 NET 275     03-14-1996  09:05\r\n" + std::string(55, '-') + "\r\n\r\n";
  // The header alone, as the copy holds it when nothing follows it yet.
  std::string headerAlone = writtenHeader("1", "275");
  EXPECT_EQ(headerAlone, header);
  // 55 for the title, 55 for the rule of dashes, and three line ends of 2 bytes: 116.
  EXPECT_EQ(headerAlone.size(), 116u);
  EXPECT_EQ(writtenReport("1", "275", false), header + "There have been no changes to Net 275\r\n");
  EXPECT_EQ(writtenReport("1", "275", true), header + "275/4 Bo Tanner, Millbrook has disappeared.\r\n");
  // The title is 51 characters plus the zone and the net, so 1 + 4 digits give 56. The empty pair
  // below gives the bare 51, and the rule follows the title's length.
  std::string wide = writtenReport("9", "1234", false);
  EXPECT_EQ(wide.substr(0, wide.find("\r\n")).size(), 56u);
  EXPECT_EQ(writtenReport("", "", false),
            "LIST OF CHANGES TO ZONE  NET      03-14-1996  09:05\r\n" + std::string(51, '-') +
                "\r\n\r\nThere have been no changes to Net \r\n");
}

TEST(ReportFile, ATitleLongerThanSixteenBitsStopsBeforeTheHeader) {
  ScratchDir dir;
  ReportFile report = openReport(dir.file("report"));
  FatalError error = stopOf([&] {
    // 51 + 16358 + 16359 = 32768, one more than a signed 16-bit length can hold.
    writeReportHeader(report, std::string(16358, '1'), std::string(16359, '2'), at(1996, 3, 14, 9, 5, 0, 0));
  });
  EXPECT_EQ(error.number, 6);
  closeText(report.out, Place::FinishReport);
  // The length has to be checked before any output: a title or rule written ahead of the stop
  // would show up here.
  EXPECT_EQ(readBytes(dir.file("netdelt.$$o")), "");
  ReportFile longest = openReport(dir.file("report"));
  // One digit less gives 51 + 2 * 16358 = 32767, the longest title accepted.
  writeReportHeader(longest, std::string(16358, '1'), std::string(16358, '2'), at(1996, 3, 14, 9, 5, 0, 0));
  finishReport(longest, "2");
  // Title and rule of 32767 each, three line ends (6), and the no-changes line for net 2: 35
  // characters and its line end (37).
  EXPECT_EQ(readBytes(dir.file("netdelt.$$o")).size(), 2u * 32767u + 6u + 37u);
}

TEST(ReportFile, EveryKindOfNodeLine) {
  ScratchDir dir;
  ReportFile report = openReport(dir.file("report"));
  NodeRecord record;
  record.nodeNumber = 7;
  record.sysop = fitField("Bo Tanner");
  record.town = fitField("Millbrook");
  NodeRecord empty;
  empty.nodeNumber = -2;
  empty.sysop = fitField("");
  empty.town = fitField("");
  TextField newSysop = fitField("Di Quill   ");
  TextField newTown = fitField("Eastfield");
  writeReportLine(report, ReportLineKind::NewNode, "123", record);
  // A number passed as text replaces the record's own and is written exactly as given, with its
  // leading zeros or, in the next call, its blanks.
  writeReportLine(report, ReportLineKind::MarkedDown, "123", record, "007");
  writeReportLine(report, ReportLineKind::BackUp, "123", record, " 7 ");
  // The new name takes the sysop's place at the front of the line and the record's old one follows
  // "from". The empty braces keep the record's number.
  writeReportLine(report, ReportLineKind::SysopChanged, "123", record, {}, &newSysop);
  writeReportLine(report, ReportLineKind::TownChanged, "123", record, {}, &newTown);
  writeReportLine(report, ReportLineKind::Disappeared, "123", record);
  writeReportLine(report, ReportLineKind::Deleted, "123", record);
  writeReportLine(report, ReportLineKind::Added, "123", record);
  writeReportLine(report, ReportLineKind::Added, "123", empty);
  writeReportLine(report, ReportLineKind::Deleted, "123", empty);
  closeText(report.out, Place::FinishReport);
  // Names lose their trailing blanks, except the new town, which is written at its full field
  // width: 9 letters and 27 blanks make 36. Empty fields still leave their comma and blanks.
  EXPECT_EQ(readBytes(dir.file("netdelt.$$o")),
            crlf({"123/7 Bo Tanner, Millbrook is a new node.",
                  "123/007 Bo Tanner, Millbrook marked DOWN",
                  "123/ 7  Bo Tanner, Millbrook was down, now back up",
                  "123/7 Di Quill, Millbrook sysop name has changed from Bo Tanner",
                  "123/7 Bo Tanner town has changed from Millbrook to Eastfield" + std::string(27, ' '),
                  "123/7 Bo Tanner, Millbrook has disappeared.",
                  "123/7 Bo Tanner, Millbrook has been deleted from nodelist",
                  "123/7 Bo Tanner, Millbrook added to database",
                  "123/-2 ,  added to database",
                  "123/-2 ,  has been deleted from nodelist"}));
}

// A record's number is written as the 16-bit number it is, in decimal: every one of them, the
// places where a digit more begins and the lowest, -32768, included.
TEST(ReportFile, WritesEveryRecordNumberInDecimal) {
  ScratchDir dir;
  ReportFile report = openReport(dir.file("report"));
  NodeRecord record;
  record.sysop = fitField("Bo");
  record.town = fitField("Glen");
  std::string expected;
  // The counter is an int because a 16-bit one could never exceed 32767 and the loop would not
  // end.
  for (int number = -32768; number <= 32767; ++number) {
    record.nodeNumber = static_cast<std::int16_t>(number);
    writeReportLine(report, ReportLineKind::NewNode, "123", record);
    expected += "123/" + std::to_string(number) + " Bo, Glen is a new node.\r\n";
  }
  closeText(report.out, Place::FinishReport);
  EXPECT_EQ(readBytes(dir.file("netdelt.$$o")), expected);
}

}  // namespace
