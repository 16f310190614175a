// The first run for a net: the data file built from the section, every node reported as added.
#ifndef NETDELT_RUN_FIRST_BUILD_H_
#define NETDELT_RUN_FIRST_BUILD_H_

#include "database/data_file.h"
#include "nodelist/nodelist_reader.h"
#include "report/report_file.h"
#include "run/section_watch.h"

// Makes one record and one "added to database" line for every line of the section, from the
// Host line in hand to the ";" line (error 63 at the 32768th line); then, with the nodelist
// and the report closed, writes the records into the temporary file and puts it in the data
// file's place. Error 6 at a node number outside 0 to 65535, which no later run could look up.
// Returns with every file closed.
void buildDatabase(DataFile& data, NodelistReader& reader, ReportFile& report, SectionWatch& watch);

#endif  // NETDELT_RUN_FIRST_BUILD_H_
