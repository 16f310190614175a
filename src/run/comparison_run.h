// The comparison run: the net's section against the data file's records, every change
// reported, the unmatched records swept, and the new data file written and put in place.
#ifndef NETDELT_RUN_COMPARISON_RUN_H_
#define NETDELT_RUN_COMPARISON_RUN_H_

#include "database/data_file.h"
#include "nodelist/nodelist_reader.h"
#include "platform/platform.h"
#include "report/report_file.h"
#include "run/section_watch.h"

// The whole comparison run, from the non-empty data file and the reader on the Host line to
// the replaced data file; returns with every file closed. `now` dates the report's title.
void runComparison(DataFile& data, NodelistReader& reader, ReportFile& report, SectionWatch& watch,
                   const platform::LocalTime& now);

#endif  // NETDELT_RUN_COMPARISON_RUN_H_
