#include "run/comparison_run.h"

#include <cstring>
#include <optional>
#include <vector>

#include "base/temporary_file.h"
#include "database/new_data_file.h"
#include "database/node_index.h"
#include "database/record_store.h"
#include "nodelist/entry.h"
#include "nodelist/list_ending.h"
#include "nodelist/section.h"
#include "platform/error_numbers.h"
#include "run/command_line.h"
#include "run/previous_data_file.h"
#include "run/put_in_place.h"
#include "run/warnings.h"

namespace {

// What the pass works with. `records` are the data file's records where they were read, changed
// there by the run; `added` holds the new nodes. Nothing reaches the data file before the run is
// over.
struct Comparison {
  ReportFile& report;
  const RunSettings& settings;
  NodeIndex index;
  FileRecords& records;
  RecordStore added;
  // For the warning that the data file may be another net's.
  std::int64_t entries = 0, newNodes = 0, disappeared = 0, newSysops = 0;
};

// One entry line of the section. The head is taken first and the names only after the node's
// record has been found and its status change reported: a line whose names are missing stops
// the run with that report line already written, as it always has.
void compareEntry(Comparison& comparison, std::string_view line, std::int64_t lineNumber, bool slack) {
  const std::string& net = comparison.settings.net;
  EntrySplit split = splitEntry(line, lineNumber);
  EntryHead head = entryHead(split);
  // The index holds 16-bit numbers; the stop names the line.
  if (!isIndexedNumber(head.nodeNumber)) {
    stopAtEntry(errors::NumberOutOfRange, Place::FindNode, Cause::NodeNumberOutOfRange, split);
  }
  std::optional<std::size_t> found = findNode(comparison.index, head.nodeNumber);
  ++comparison.entries;

  if (!found) {
    // A new node starts Listed even when its line says DOWN.
    NodeRecord record;
    record.status = static_cast<std::uint8_t>(NodeStatus::Listed);
    record.nodeNumber = storedNodeNumber(head.nodeNumber);
    EntryNames names = entryNames(split);
    record.town = fitName(names.town);
    record.sysop = fitName(names.sysop);
    appendRecord(comparison.added, record);
    ++comparison.newNodes;
    // The line shows the names as the store keeps them: measured once, when appended.
    writeReportLine(comparison.report, ReportLineKind::NewNode, net,
                    viewOf(comparison.added, comparison.added.records.size() - 1));
    return;
  }

  unsigned char* record = comparison.records.at(*found);
  const auto down = static_cast<std::uint8_t>(NodeStatus::Down);
  if (head.kind == EntryKind::Down && record[0] != down) {
    comparison.records.removed -= record[0] == static_cast<std::uint8_t>(NodeStatus::Removed);
    record[0] = down;
    writeReportLine(comparison.report, ReportLineKind::MarkedDown, net, viewOfRecordAt(record), head.nodeText);
  } else if (head.kind != EntryKind::Down && record[0] == down) {
    record[0] = static_cast<std::uint8_t>(NodeStatus::Listed);
    writeReportLine(comparison.report, ReportLineKind::BackUp, net, viewOfRecordAt(record), head.nodeText);
  }

  EntryNames names = entryNames(split);
  // The town line shows the new sysop: the record takes each change, in its own field, as it is
  // reported. The entry's names are read many bytes at a time when the line has slack after it.
  auto fits = [slack](std::string_view text, const char* field) {
    return slack ? fitsFieldWithSlack(text, field) : fitsField(text, field);
  };
  char* sysopField = reinterpret_cast<char*>(record + 3);
  char* townField = sysopField + TextFieldWidth;
  if (!fits(names.sysop, sysopField)) {
    TextField sysop = fitName(names.sysop);
    writeReportLine(comparison.report, ReportLineKind::SysopChanged, net, viewOfRecordAt(record), {}, &sysop);
    std::memcpy(sysopField, sysop.data(), TextFieldWidth);
    ++comparison.newSysops;
  }
  if (!fits(names.town, townField)) {
    TextField town = fitName(names.town);
    writeReportLine(comparison.report, ReportLineKind::TownChanged, net, viewOfRecordAt(record), {}, &town);
    std::memcpy(townField, town.data(), TextFieldWidth);
  }
  markHandled(comparison.index, *found);
}

// Marks and reports every record that no line matched, in the records' order.
void sweepUnmatched(Comparison& comparison) {
  const auto removed = static_cast<std::uint8_t>(NodeStatus::Removed);
  NodeIndex& index = comparison.index;
  for (std::size_t r = 0; r < comparison.records.count; ++r) {
    if (index.handled[r]) continue;
    unsigned char* record = comparison.records.at(r);
    if (record[0] != removed) {
      record[0] = removed;
      ++comparison.disappeared;
      ++comparison.records.removed;
      writeReportLine(comparison.report, ReportLineKind::Disappeared, comparison.settings.net,
                      viewOfRecordAt(record));
    }
  }
}

// A Deleted line for every record the new data file leaves out, in their order.
void reportDeleted(const Comparison& comparison) {
  const auto removed = static_cast<std::uint8_t>(NodeStatus::Removed);
  const FileRecords& records = comparison.records;
  for (std::size_t r = 0; r < records.count; ++r) {
    if (records.at(r)[0] == removed) {
      writeReportLine(comparison.report, ReportLineKind::Deleted, comparison.settings.net,
                      viewOfRecordAt(records.at(r)));
    }
  }
}

// Signs that the section and the records are of two different nets, as a net number typed one
// digit off gives: most of the records gone and most of the section new, or most of the nodes
// found by number under a new sysop (nets whose node numbers overlap). A net that only lost most
// of its nodes is no such sign. The words say how to undo the run.
void warnOfAnotherNet(const Comparison& comparison) {
  auto records = static_cast<std::int64_t>(comparison.records.count);
  constexpr std::int64_t kSmallestNet = 3, kFewestNewSysops = 3;
  if (records < kSmallestNet) return;
  const RunSettings& settings = comparison.settings;
  const std::string& data = settings.dataFileName;
  std::int64_t matched = comparison.entries - comparison.newNodes;
  std::string signs;
  if (comparison.disappeared * 2 > records && comparison.newNodes * 2 > comparison.entries) {
    signs = std::to_string(comparison.disappeared) + " of the " + std::to_string(records) + " records of " + data +
            " disappeared and " + std::to_string(comparison.newNodes) + " of the " +
            std::to_string(comparison.entries) + " entries are new";
  } else if (comparison.newSysops * 2 > matched && comparison.newSysops >= kFewestNewSysops) {
    signs = std::to_string(comparison.newSysops) + " of the " + std::to_string(matched) + " records of " + data +
            " that the section matched by number have a new sysop name";
  } else {
    return;
  }
  std::string net = settings.zone + ":" + settings.net;
  warn(signs + ": if " + net + " is not the net of " + data + ", copy " + backupNameOf(data) + " over " + data);
}

// True when the new data file would hold the bytes of the old one: nothing was reported (every
// change of a record is), no Removed record is left to drop, the file is whole records, and it
// is a plain file with no temporary file of any kind beside it -- otherwise the new file is
// written as always, so that what a run leaves there stays the same.
bool changesNothing(const Comparison& comparison, const DataFile& data) {
  // With no line reported, no status changed since the records were read.
  if (comparison.report.nodeLines != 0 || data.length % RecordSize != 0 || comparison.records.removed != 0) {
    return false;
  }
  return pathKindOf(data.name) == platform::PathKind::Regular &&
         pathKindOf(temporaryNameBeside(data.name)) == platform::PathKind::Missing;
}

}  // namespace

void runComparison(DataFile& data, NodelistReader& reader, ReportFile& report, SectionWatch& watch,
                   const platform::LocalTime& now) {
  const RunSettings& settings = watch.settings;
  NodeIndex index = buildNodeIndex(data);
  writeReportHeader(report, settings.zone, settings.net, now);
  Comparison comparison{report, settings, std::move(index), data.records, RecordStore()};
  // Room for as many new records as a data file can hold: pages never written cost nothing, and
  // the records are never moved as they grow.
  reserveRecords(comparison.added, static_cast<std::size_t>(MaxRecords));

  while (!atSectionEnd(reader)) {
    try {
      compareEntry(comparison, lineInHand(reader), reader.lineNumber, lineHasSlack(reader));
    } catch (FatalError& stop) {
      noteEndingAtEntry(stop, reader.source.file.name);
      throw;
    }
    advanceInSection(reader, Place::RunComparison);
    watchSectionLine(watch, reader);
  }
  finishSection(watch, reader);
  closeNodelistReader(reader, Place::RunComparison);

  sweepUnmatched(comparison);
  warnOfAnotherNet(comparison);
  // The index is done with: its few hundred KB go back before the new data file's piece is made.
  comparison.index = NodeIndex();
  if (changesNothing(comparison, data)) {
    finishReport(report, settings.net);
    putInPlace(report, nullptr, data);
    return;
  }
  reportDeleted(comparison);
  NewDataFile copy = writeNewDataFile(comparison.records, comparison.added, temporaryNameBeside(data.name), Place::CompactDataFile,
                                      newDataFileMode(data));
  finishReport(report, settings.net);
  putInPlace(report, &copy, data);
}
