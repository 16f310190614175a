#include "run/comparison_run.h"

#include "base/temporary_file.h"
#include "database/compaction.h"
#include "nodelist/entry.h"
#include "nodelist/section.h"
#include "run/put_in_place.h"
#include "run/warnings.h"

void compareEntry(Comparison& comparison, const std::string& line) {
  const std::string& net = comparison.settings.net;
  EntryHead head = parseEntryHead(line);
  std::int32_t position = findNode(comparison.index, head.nodeNumber);
  ++comparison.entries;

  if (position == 0) {
    // A new node starts Listed even when its line says DOWN.
    NodeRecord record;
    record.status = static_cast<std::uint8_t>(NodeStatus::Listed);
    record.nodeNumber = storedNodeNumber(head.nodeNumber);
    EntryNames names = parseEntryNames(line);
    record.town = fitName(names.town);
    record.sysop = fitName(names.sysop);
    comparison.records.push_back(record);
    ++comparison.newNodes;
    writeReportLine(comparison.report, ReportLineKind::NewNode, net, record);
    return;
  }

  NodeRecord& record = comparison.records[position - 1];
  const auto down = static_cast<std::uint8_t>(NodeStatus::Down);
  if (head.kind == EntryKind::Down && record.status != down) {
    record.status = down;
    writeReportLine(comparison.report, ReportLineKind::MarkedDown, net, record, head.nodeText);
  } else if (head.kind != EntryKind::Down && record.status == down) {
    record.status = static_cast<std::uint8_t>(NodeStatus::Listed);
    writeReportLine(comparison.report, ReportLineKind::BackUp, net, record, head.nodeText);
  }

  EntryNames names = parseEntryNames(line);
  TextField sysop = fitName(names.sysop);
  TextField town = fitName(names.town);
  // The town line shows the new sysop: the record takes each change as it is reported.
  if (sysop != record.sysop) {
    writeReportLine(comparison.report, ReportLineKind::SysopChanged, net, record, {}, &sysop);
    record.sysop = sysop;
  }
  if (town != record.town) {
    writeReportLine(comparison.report, ReportLineKind::TownChanged, net, record, {}, &town);
    record.town = town;
  }
  markHandled(comparison.index, position);
}

void sweepUnmatched(Comparison& comparison) {
  const auto removed = static_cast<std::uint8_t>(NodeStatus::Removed);
  for (std::int32_t position = findUnhandled(comparison.index); position != 0;
       position = findUnhandled(comparison.index)) {
    NodeRecord& record = comparison.records[position - 1];
    if (record.status != removed) {
      record.status = removed;
      ++comparison.disappeared;
      writeReportLine(comparison.report, ReportLineKind::Disappeared, comparison.settings.net, record);
    }
    markHandled(comparison.index, position);
  }
}

namespace {

// Most of the net gone and most of the section new: the section and the records are of two
// different nets, and the run has just reported one net replaced by the other.
void warnOfAnotherNet(const Comparison& comparison) {
  std::int64_t records = comparison.index.size;
  constexpr std::int64_t kSmallestNet = 10;
  if (records < kSmallestNet || comparison.entries < kSmallestNet) return;
  if (comparison.disappeared * 2 <= records || comparison.newNodes * 2 <= comparison.entries) return;
  const RunSettings& settings = comparison.settings;
  warn(std::to_string(comparison.disappeared) + " of the " + std::to_string(records) + " records of " +
       settings.dataFileName + " disappeared and " + std::to_string(comparison.newNodes) + " of the " +
       std::to_string(comparison.entries) + " entries are new: " + settings.dataFileName +
       " may belong to another net than " + settings.zone + ":" + settings.net + "; check the D option");
}

// True when the new data file would hold the bytes of the old one: nothing was reported (every
// change of a record is), no Removed record is left to drop, the file is whole records, and it
// is a plain file with no temporary file of any kind beside it -- otherwise the new file is
// written as always, so that what a run leaves there stays the same.
bool changesNothing(const Comparison& comparison, const DataFile& data) {
  if (comparison.report.nodeLines != 0 || data.length % RecordSize != 0) return false;
  const auto removed = static_cast<std::uint8_t>(NodeStatus::Removed);
  for (const NodeRecord& record : comparison.records) {
    if (record.status == removed) return false;
  }
  return pathKindOf(data.file.name) == platform::PathKind::Regular &&
         pathKindOf(temporaryNameBeside(data.file.name)) == platform::PathKind::Missing;
}

}  // namespace

void runComparison(DataFile& data, NodelistReader& reader, ReportFile& report, SectionWatch& watch,
                   const platform::LocalTime& now) {
  const RunSettings& settings = watch.settings;
  Comparison comparison{report, settings, createNodeIndex(data), {}};
  writeReportHeader(report, settings.zone, settings.net, now);
  comparison.records = std::move(data.records);
  loadNodeIndex(comparison.index, comparison.records);

  while (!atSectionEnd(reader)) {
    compareEntry(comparison, reader.currentLine);
    advanceInSection(reader, "runComparison");
    watchSectionLine(watch, reader);
  }
  finishSection(watch, reader);
  closeNodelistReader(reader, "runComparison");

  sweepUnmatched(comparison);
  warnOfAnotherNet(comparison);
  if (changesNothing(comparison, data)) {
    finishReport(report, settings.net);
    putInPlace(report, nullptr, data);
    return;
  }
  const char* place = "compactDataFile";
  NewDataFile copy = compactRecords(
      comparison.records, temporaryNameBeside(data.file.name),
      [&](const NodeRecord& record) { writeReportLine(report, ReportLineKind::Deleted, settings.net, record); },
      place, data.access.mode);
  finishReport(report, settings.net);
  putInPlace(report, &copy, data);
}
