// The first run for a net: the data file built from the section, every node reported as added.
#ifndef NETDELT_DATABASE_INITIAL_BUILD_H_
#define NETDELT_DATABASE_INITIAL_BUILD_H_

#include <string>

#include "database/data_file.h"
#include "nodelist/nodelist_reader.h"
#include "report/report_file.h"

// Writes one record and one "added to database" line for every line of the section, from the
// Host line in hand to the ";" line. Stops with error 63 at the 32768th line.
void buildDatabase(DataFile& data, NodelistReader& reader, ReportFile& report, const std::string& net);

#endif  // NETDELT_DATABASE_INITIAL_BUILD_H_
