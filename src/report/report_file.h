// The report file: a header on comparison runs, one line per change, and the no-changes line.
#ifndef NETDELT_REPORT_REPORT_FILE_H_
#define NETDELT_REPORT_REPORT_FILE_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/file.h"
#include "base/temporary_file.h"
#include "database/node_record.h"
#include "platform/platform.h"

enum class ReportLineKind { NewNode, MarkedDown, BackUp, SysopChanged, TownChanged, Disappeared, Deleted, Added };

// The report is written into netdelt.$$o beside it, which takes the report's name only when
// the run completes: a run that stops leaves the report it found.
struct ReportFile {
  TemporaryName copyName;  // removed unless the copy is put in place
  TextWriter out;          // writes the copy
  std::string name;        // the report's own name
  bool replacesReport = false;   // a report was there: the copy takes its access
  platform::FileAccess access;
  std::int64_t nodeLines = 0;    // written after the header: none makes the no-changes line
  // "net/" as the node lines begin, made at the first of them (the lines of a report are of one
  // net) when it fits, with room to spare for a copy of a fixed size; its length, or 0.
  std::array<char, 32> netPrefix{};
  std::size_t netPrefixLength = 0;
};

// Checks the report's name and creates its copy. Stops the run with error 70 when `name` is a
// plain file that looks like a data file (the report would overwrite a database), with 75 when
// it leads to a directory, a pipe, a device or a socket, with 64 for a name holding "*" or "?",
// and with 75 when netdelt.$$o beside it is anything but a plain file (a stale plain one is
// deleted only after all these checks). The copy gets the existing report's permission bits.
ReportFile openReport(const std::string& name);

// The title line (with the date and time of `now`), the rule line and an empty line. Stops the
// run with error 6 when the title would be longer than 32767 characters.
void writeReportHeader(ReportFile& report, const std::string& zone, const std::string& net,
                       const platform::LocalTime& now);

// One node line. `entryNumberText` is shown by MarkedDown and BackUp; `newValue` is the new
// sysop of SysopChanged or the new town of TownChanged.
// Each kind's line; writeReportLine picks one where it is called, most often of a kind known there.
void writeNewNodeLine(ReportFile& report, const std::string& net, const RecordView& record);
void writeMarkedDownLine(ReportFile& report, const std::string& net, const RecordView& record,
                         std::string_view entryNumberText);
void writeBackUpLine(ReportFile& report, const std::string& net, const RecordView& record,
                     std::string_view entryNumberText);
void writeSysopChangedLine(ReportFile& report, const std::string& net, const RecordView& record,
                           const TextField& sysop);
void writeTownChangedLine(ReportFile& report, const std::string& net, const RecordView& record,
                          const TextField& town);
void writeDisappearedLine(ReportFile& report, const std::string& net, const RecordView& record);
void writeDeletedLine(ReportFile& report, const std::string& net, const RecordView& record);
void writeAddedLine(ReportFile& report, const std::string& net, const RecordView& record);

inline void writeReportLine(ReportFile& report, ReportLineKind kind, const std::string& net, const RecordView& record,
                            std::string_view entryNumberText = {}, const TextField* newValue = nullptr) {
  switch (kind) {
    case ReportLineKind::NewNode:
      return writeNewNodeLine(report, net, record);
    case ReportLineKind::MarkedDown:
      return writeMarkedDownLine(report, net, record, entryNumberText);
    case ReportLineKind::BackUp:
      return writeBackUpLine(report, net, record, entryNumberText);
    case ReportLineKind::SysopChanged:
      return writeSysopChangedLine(report, net, record, *newValue);
    case ReportLineKind::TownChanged:
      return writeTownChangedLine(report, net, record, *newValue);
    case ReportLineKind::Disappeared:
      return writeDisappearedLine(report, net, record);
    case ReportLineKind::Deleted:
      return writeDeletedLine(report, net, record);
    case ReportLineKind::Added:
      return writeAddedLine(report, net, record);
  }
}
void writeReportLine(ReportFile& report, ReportLineKind kind, const std::string& net, const NodeRecord& record,
                     std::string_view entryNumberText = {}, const TextField* newValue = nullptr);

// Writes the no-changes line when nothing followed the header, and hands every line to the copy.
void finishReport(ReportFile& report, const std::string& net);

// The title's "MM-DD-YYYY  HH:MM", the time rounded to the nearest second.
std::string titleDateTime(const platform::LocalTime& now);

#endif  // NETDELT_REPORT_REPORT_FILE_H_
