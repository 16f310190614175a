#include "run/comparison_run.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "base/temporary_file.h"
#include "database/new_data_file.h"
#include "database/node_index.h"
#include "nodelist/entry.h"
#include "nodelist/list_ending.h"
#include "nodelist/section.h"
#include "platform/error_numbers.h"
#include "run/command_line.h"
#include "run/previous_data_file.h"
#include "run/put_in_place.h"
#include "run/warnings.h"

namespace {

// What the pass works with. `records` holds the data file's records as the run changes them,
// with the new nodes after them; nothing reaches the data file before the run is over.
struct Comparison {
  ReportFile& report;
  const RunSettings& settings;
  NodeIndex index;
  RecordStore records;
  // For the warning that the data file may be another net's.
  std::int64_t entries = 0, newNodes = 0, disappeared = 0, newSysops = 0;
};

// One entry line of the section. The head is taken first and the names only after the node's
// record has been found and its status change reported: a line whose names are missing stops
// the run with that report line already written, as it always has.
void compareEntry(Comparison& comparison, const EntrySplit& split, bool slack) {
  const std::string& net = comparison.settings.net;
  EntryHead head = entryHead(split);
  // The index holds 16-bit numbers; the stop names the line.
  if (!isIndexedNumber(head.nodeNumber)) {
    stopAtEntry(errors::NumberOutOfRange, Place::FindNode, Cause::NodeNumberOutOfRange, split);
  }
  std::optional<std::size_t> found = findNode(comparison.index, head.nodeNumber);
  ++comparison.entries;

  if (!found) {
    // A new node starts Listed even when its line says DOWN.
    EntryNames names = entryNames(split);
    appendFittedRecord(comparison.records, static_cast<std::uint8_t>(NodeStatus::Listed),
                       storedNodeNumber(head.nodeNumber), names.town, names.sysop, slack);
    ++comparison.newNodes;
    // The line shows the names as the store keeps them: measured once, when appended.
    writeReportLine(comparison.report, ReportLineKind::NewNode, net,
                    viewOf(comparison.records, recordsIn(comparison.records) - 1));
    return;
  }

  RecordStore& records = comparison.records;
  std::uint8_t& status = records.status[*found];
  const auto down = static_cast<std::uint8_t>(NodeStatus::Down);
  if (head.kind == EntryKind::Down && status != down) {
    status = down;
    writeReportLine(comparison.report, ReportLineKind::MarkedDown, net, viewOf(records, *found), head.nodeText);
  } else if (head.kind != EntryKind::Down && status == down) {
    status = static_cast<std::uint8_t>(NodeStatus::Listed);
    writeReportLine(comparison.report, ReportLineKind::BackUp, net, viewOf(records, *found), head.nodeText);
  }

  EntryNames names = entryNames(split);
  // The town line shows the new sysop: the record takes each change as it is reported.
  // The stored names may be read 36 bytes from their start (the record store's names); the
  // entry's when the line has slack after it.
  auto fits = [slack](std::string_view text, std::string_view name) {
    return slack ? fitsNameWithSlack(text, name) : fitsName(text, name);
  };
  // Most lines name the node as its record does: the line's names are compared with the
  // record's fields where the file holds them (a record found is always one of the file's, with
  // the file's names: a record the run changes is handled, and never found again), and only
  // where they differ are the reports decided name by name.
  if (namesFitFileRecord(records, *found, names.town, names.sysop, slack)) {
    markHandled(comparison.index, *found);
    return;
  }
  if (!fits(names.sysop, sysopOf(records, *found))) {
    std::size_t length = 0;
    TextField sysop = fitMeasuredName(names.sysop, slack, length);
    writeReportLine(comparison.report, ReportLineKind::SysopChanged, net, viewOf(records, *found), {}, &sysop);
    setSysop(records, *found, sysop);
    ++comparison.newSysops;
  }
  if (!fits(names.town, townOf(records, *found))) {
    std::size_t length = 0;
    TextField town = fitMeasuredName(names.town, slack, length);
    writeReportLine(comparison.report, ReportLineKind::TownChanged, net, viewOf(records, *found), {}, &town);
    setTown(records, *found, town);
  }
  markHandled(comparison.index, *found);
}

// True when the eight flags at `flags` all say handled.
bool eightHandled(const std::uint8_t* flags) {
  std::uint64_t eight = 0;
  std::memcpy(&eight, flags, sizeof eight);
  return eight == 0x0101010101010101ull;
}

// Marks and reports every record that no line matched, in the records' order.
void sweepUnmatched(Comparison& comparison) {
  const auto removed = static_cast<std::uint8_t>(NodeStatus::Removed);
  const std::vector<std::uint8_t>& handled = comparison.index.handled;
  beginFileWalk(comparison.records);
  for (std::size_t record = 0; record < handled.size(); ++record) {
    // Most records are handled: eight flags passed over at a time.
    while (record + 8 <= handled.size() && eightHandled(handled.data() + record)) record += 8;
    if (record == handled.size()) break;
    if (handled[record]) continue;
    passFileRecords(comparison.records, record);
    std::uint8_t& status = comparison.records.status[record];
    if (status != removed) {
      status = removed;
      ++comparison.disappeared;
      writeReportLine(comparison.report, ReportLineKind::Disappeared, comparison.settings.net,
                      viewOf(comparison.records, record));
    }
  }
}

// A Deleted line for every record the new data file leaves out, in their order.
void reportDeleted(Comparison& comparison) {
  const auto removed = static_cast<std::uint8_t>(NodeStatus::Removed);
  RecordStore& records = comparison.records;
  beginFileWalk(records);
  for (std::size_t record = 0; record < recordsIn(records); ++record) {
    if (records.status[record] == removed) {
      passFileRecords(records, record);
      writeReportLine(comparison.report, ReportLineKind::Deleted, comparison.settings.net, viewOf(records, record));
    }
  }
}

// Signs that the section and the records are of two different nets, as a net number typed one
// digit off gives: most of the records gone and most of the section new, or most of the nodes
// found by number under a new sysop (nets whose node numbers overlap). A net that only lost most
// of its nodes is no such sign. The words say how to undo the run.
void warnOfAnotherNet(const Comparison& comparison) {
  auto records = static_cast<std::int64_t>(comparison.index.handled.size());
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
  if (comparison.report.nodeLines != 0 || data.length % RecordSize != 0) return false;
  const auto removed = static_cast<std::uint8_t>(NodeStatus::Removed);
  const std::vector<std::uint8_t>& status = comparison.records.status;
  if (std::find(status.begin(), status.end(), removed) != status.end()) return false;
  return pathKindOf(data.name) == platform::PathKind::Regular &&
         pathKindOf(temporaryNameBeside(data.name)) == platform::PathKind::Missing;
}

}  // namespace

void runComparison(DataFile& data, NodelistReader& reader, ReportFile& report, SectionWatch& watch,
                   const platform::LocalTime& now) {
  const RunSettings& settings = watch.settings;
  NodeIndex index = buildNodeIndex(data);
  writeReportHeader(report, settings.zone, settings.net, now);
  Comparison comparison{report, settings, std::move(index), std::move(data.records)};

  while (!atSectionEnd(reader)) {
    try {
      compareEntry(comparison, entryInHand(reader), lineHasSlack(reader));
    } catch (FatalError& stop) {
      noteEndingAtEntry(stop, reader);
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
    refuseLostRecords(data, comparison.records);
    putInPlace(report, nullptr, data);
    return;
  }
  reportDeleted(comparison);
  NewDataFile copy = writeNewDataFile(comparison.records, temporaryNameBeside(data.name), Place::CompactDataFile,
                                      newDataFileMode(data));
  finishReport(report, settings.net);
  refuseLostRecords(data, comparison.records);
  putInPlace(report, &copy, data);
}
