// The comparison run: the net's section against the data file's records, every change
// reported, the unmatched records swept, and the new data file written and put in place.
#ifndef NETDELT_RUN_COMPARISON_RUN_H_
#define NETDELT_RUN_COMPARISON_RUN_H_

#include <vector>

#include "database/data_file.h"
#include "database/node_index.h"
#include "nodelist/nodelist_reader.h"
#include "platform/platform.h"
#include "report/report_file.h"
#include "run/command_line.h"
#include "run/section_watch.h"

// What the pass works with. `records` holds the data file's records as the run changes them,
// with the new nodes after them; nothing reaches the data file before the run is over.
struct Comparison {
  ReportFile& report;
  const RunSettings& settings;
  NodeIndex index;
  std::vector<NodeRecord> records;
  // For the warning that the data file may be another net's.
  std::int64_t entries = 0, newNodes = 0, disappeared = 0;
};

// The whole comparison run, from the non-empty data file and the reader on the Host line to
// the replaced data file; returns with every file closed. `now` dates the report's title.
void runComparison(DataFile& data, NodelistReader& reader, ReportFile& report, SectionWatch& watch,
                   const platform::LocalTime& now);

// One entry line of the section.
void compareEntry(Comparison& comparison, const std::string& line);

// Marks and reports every record that no line matched.
void sweepUnmatched(Comparison& comparison);

#endif  // NETDELT_RUN_COMPARISON_RUN_H_
