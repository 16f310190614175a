// netdelt-dump's run: open the data file for reading only, list its records on standard
// output, and say on standard error what kept it from doing so.
#ifndef NETDELT_DUMP_DATA_FILE_LISTING_H_
#define NETDELT_DUMP_DATA_FILE_LISTING_H_

#include "dump/dump_options.h"

// Lists the file `options` name, or the default data file; returns the exit status. The whole
// records are listed even when a piece of one follows them, as netdelt itself reads them.
int listDataFile(const DumpOptions& options);

#endif  // NETDELT_DUMP_DATA_FILE_LISTING_H_
