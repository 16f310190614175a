// The report file: a header on comparison runs, one line per change, and the no-changes line.
#ifndef NETDELT_REPORT_REPORT_FILE_H_
#define NETDELT_REPORT_REPORT_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "base/file.h"
#include "database/node_record.h"
#include "platform/platform.h"

enum class ReportLineKind { NewNode, MarkedDown, BackUp, SysopChanged, TownChanged, Disappeared, Deleted, Added };

struct ReportFile {
  TextWriter out;
  std::int16_t titleLength = 0;
};

// Creates the report, or empties the one there.
ReportFile openReport(const std::string& name);

// The title line (with the date and time of `now`), the rule line and an empty line. Stops the
// run with error 6 when the title would be longer than 32767 characters.
void writeReportHeader(ReportFile& report, const std::string& zone, const std::string& net,
                       const platform::LocalTime& now);

// One node line. `entryNumberText` is shown by MarkedDown and BackUp; `newValue` is the new
// sysop of SysopChanged or the new town of TownChanged.
void writeReportLine(ReportFile& report, ReportLineKind kind, const std::string& net, const NodeRecord& record,
                     std::string_view entryNumberText = {}, const TextField* newValue = nullptr);

// Writes the no-changes line when nothing followed the header, and closes the report.
void finishReport(ReportFile& report, const std::string& net);

// The title's "MM-DD-YYYY  HH:MM", the time rounded to the nearest second.
std::string titleDateTime(const platform::LocalTime& now);

#endif  // NETDELT_REPORT_REPORT_FILE_H_
