// A small invented net for the tests of single stops: net 100 of zone 2 with its Host and
// nodes 1 and 2, the data file an earlier run left for it, and the console and report pieces
// of its runs.
#ifndef NETDELT_TESTS_ROBUSTNESS_SMALL_NET_H_
#define NETDELT_TESTS_ROBUSTNESS_SMALL_NET_H_

#include <string>
#include <vector>

extern const std::string kZone, kHost, kNode1, kNode2, kDown1;
extern const std::string kHostRecord, kNode1Record, kDown1Record, kNode2Record;

// The data file of an earlier run: the Host and nodes 1 and 2, all listed.
extern const std::string kStored;

extern const std::string kHostAdded, kNode1Added, kNode2Added, kNode1MarkedDown;

// Zone 2 with net 100's Host line, `section` after it, and the ";" line when `ended`.
std::string nodelist(const std::vector<std::string>& section, bool ended = true);

// The edition in which node 1 is down and node 2 gone, run on kStored: the data file and the
// report (title date masked) it leaves.
extern const std::string kDown1Edition, kDown1DataAfter, kDown1Report;

// The console lines of a nodelist-mode run on NODELIST.001 up to the report's name; a first
// build adds its line.
std::vector<std::string> consoleUpToReport(bool firstBuild = false);

// The banner and `lines`.
std::string console(const std::vector<std::string>& lines);

#endif  // NETDELT_TESTS_ROBUSTNESS_SMALL_NET_H_
