/*
 * Walks the section line by line, turning each entry into a record that is written and then
 * reported before the reader advances.
 */
#include "database/initial_build.h"

#include "nodelist/entry.h"
#include "nodelist/section.h"
#include "run/console.h"

void buildDatabase(DataFile& data, NodelistReader& reader, ReportFile& report, const std::string& net) {
  printLine("Creating new data file");
  // The record counter is 16 bits wide: past 32767 it turns negative, which no record number is.
  std::int16_t counter = 1;
  while (!atSectionEnd(reader)) {
    NodelistEntry entry = parseEntry(reader.currentLine);
    NodeRecord record;
    record.status = static_cast<std::uint8_t>(entry.kind == EntryKind::Down ? NodeStatus::Down : NodeStatus::Listed);
    // A Host line is stored as node 0; other numbers keep their low 16 bits, so 65535 becomes -1.
    record.nodeNumber = entry.kind == EntryKind::Host ? 0 : storedNodeNumber(entry.nodeNumber);
    record.town = entry.town;
    record.sysop = entry.sysop;
    writeRecord(data, counter, record, "buildDatabase");
    writeReportLine(report, ReportLineKind::Added, net, record);
    // 32767 steps to 32768, which reads as -32768 in the signed counter.
    counter = static_cast<std::int16_t>(static_cast<std::uint16_t>(counter) + 1u);
    advance(reader, "buildDatabase");
  }
}
