#include "run/first_build.h"

#include <vector>

#include "base/console.h"
#include "base/fatal_error.h"
#include "base/temporary_file.h"
#include "database/new_data_file.h"
#include "database/node_index.h"
#include "nodelist/entry.h"
#include "nodelist/list_ending.h"
#include "nodelist/section.h"
#include "platform/error_numbers.h"
#include "run/put_in_place.h"

void buildDatabase(DataFile& data, NodelistReader& reader, ReportFile& report, SectionWatch& watch) {
  Place place = Place::BuildDatabase;
  const RunSettings& settings = watch.settings;
  printLine("Creating new data file");
  RecordStore records;
  // Room for as many records as a data file holds: pages never written cost nothing, and the
  // records are never moved as they grow.
  reserveRecords(records, static_cast<std::size_t>(MaxRecords));
  while (!atSectionEnd(reader)) {
    const EntrySplit& split = entryInHand(reader);
    EntryHead head;
    EntryNames names;
    try {
      head = entryHead(split);
      // Every later run looks each number up, and refuses one outside 16 bits: a record of such
      // a number would stop every run after this one.
      if (head.kind != EntryKind::Host && !isIndexedNumber(head.nodeNumber)) {
        stopAtEntry(errors::NumberOutOfRange, place, Cause::NodeNumberOutOfRange, split);
      }
      names = entryNames(split);
    } catch (FatalError& stop) {
      noteEndingAtEntry(stop, reader);
      throw;
    }
    refuseRecordBeyondLimit(static_cast<std::int64_t>(recordsIn(records)) + 1, place);
    const bool slack = lineHasSlack(reader);
    appendFittedRecord(records,
                       static_cast<std::uint8_t>(head.kind == EntryKind::Down ? NodeStatus::Down : NodeStatus::Listed),
                       storedNodeNumber(head.nodeNumber), names.town, names.sysop, slack);
    // The line shows the names as the store keeps them: measured once, when appended.
    writeReportLine(report, ReportLineKind::Added, settings.net, viewOf(records, recordsIn(records) - 1));
    advanceInSection(reader, place);
    watchSectionLine(watch, reader);
  }
  finishSection(watch, reader);
  closeNodelistReader(reader, Place::FinishRun);
  flushText(report.out, Place::FinishRun);
  NewDataFile copy = writeNewDataFile(records, temporaryNameBeside(data.name), place, newDataFileMode(data));
  putInPlace(report, &copy, data);
}
