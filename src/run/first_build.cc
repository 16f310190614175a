#include "run/first_build.h"

#include <vector>

#include "base/console.h"
#include "base/fatal_error.h"
#include "base/temporary_file.h"
#include "database/compaction.h"
#include "nodelist/entry.h"
#include "nodelist/section.h"
#include "platform/error_numbers.h"

void buildDatabase(DataFile& data, NodelistReader& reader, ReportFile& report, const RunSettings& settings) {
  const char* place = "buildDatabase";
  printLine("Creating new data file");
  std::vector<NodeRecord> records;
  while (!atSectionEnd(reader)) {
    NodelistEntry entry = parseEntry(reader.currentLine);
    // Record numbers are 16 bits wide: the 32768th has none.
    if (static_cast<std::int64_t>(records.size()) == MaxRecords) fatalError(errors::TooManyRecords, place);
    NodeRecord record;
    record.status = static_cast<std::uint8_t>(entry.kind == EntryKind::Down ? NodeStatus::Down : NodeStatus::Listed);
    record.nodeNumber = entry.kind == EntryKind::Host ? 0 : storedNodeNumber(entry.nodeNumber);
    record.town = fitName(entry.town);
    record.sysop = fitName(entry.sysop);
    records.push_back(record);
    writeReportLine(report, ReportLineKind::Added, settings.net, record);
    advanceInSection(reader, place);
  }
  closeNodelistReader(reader, "finishRun");
  closeText(report.out, "finishRun");
  File copy = compactRecords(records, temporaryNameBeside(settings.dataFileName), [](const NodeRecord&) {}, place);
  replaceDataFile(copy, data, "replaceDataFile");
}
