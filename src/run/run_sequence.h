// One run of NETDELT from the banner to the elapsed-time line.
#ifndef NETDELT_RUN_RUN_SEQUENCE_H_
#define NETDELT_RUN_RUN_SEQUENCE_H_

#include <string>
#include <vector>

// Runs the program on its arguments, as the shell passed them, and gives the exit status. A
// fatal error or an early end leaves it as a FatalError or EarlyEnd exception, after every
// file has been closed.
int runNetdelt(const std::vector<std::string>& arguments);

// The banner's six lines and the usage text's seventeen. The usage text of --help names the
// files the examples read as the search finds them (NODELIST.*, OTHERLST.*); the one after a
// slip keeps the words it always had.
void printBanner();
void printUsage(bool forHelp = false);

#endif  // NETDELT_RUN_RUN_SEQUENCE_H_
