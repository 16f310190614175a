// The first run for a net: the data file built from the section, every node reported as added.
#ifndef NETDELT_RUN_FIRST_BUILD_H_
#define NETDELT_RUN_FIRST_BUILD_H_

#include "database/data_file.h"
#include "nodelist/nodelist_reader.h"
#include "report/report_file.h"
#include "run/command_line.h"

// Makes one record and one "added to database" line for every line of the section, from the
// Host line in hand to the ";" line (error 63 at the 32768th line); then, with the nodelist
// and the report closed, writes the records into the temporary file and puts it in the data
// file's place. Returns with every file closed.
void buildDatabase(DataFile& data, NodelistReader& reader, ReportFile& report, const RunSettings& settings);

#endif  // NETDELT_RUN_FIRST_BUILD_H_
