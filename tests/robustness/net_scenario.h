// The invented net that the fault tests run on: the files of one run, the data file before it,
// the data file and report an uninterrupted run leaves, and a later edition of the net.
//
// A run changes its data file only by renaming the new copy over it at the very end. So
// whatever stops a run, the data file must be the file before the run, or the new file once
// the rename has happened.
#ifndef NETDELT_TESTS_ROBUSTNESS_NET_SCENARIO_H_
#define NETDELT_TESTS_ROBUSTNESS_NET_SCENARIO_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch.h"

struct NetScenario {
  std::map<std::string, std::string> inputs;  // the files the run reads, by name
  std::vector<std::string> arguments;
  std::optional<std::string> dataBefore;  // netdelt.dat before the run; none: no such file
  std::optional<std::string> reportBefore;  // netdelt.txt before the run; none: no such file
  std::optional<std::string> backupBefore;  // netdelt.dat.bak before the run; none: no such file
  std::string dataAfter;                  // netdelt.dat after an uninterrupted run
  std::string reportHead;                 // the report's header (title date masked); "" on a first build
  std::vector<std::string> reportLines;   // the lines after it, in order
  std::string reportPlace;                // the place a failed write of the report names
  std::string copyPlace;                  // the place a failed write of the new data file names
  bool firstBuild = false;
  // System calls that fail throughout the run, as on a file system that cannot make them
  // (strace's call name and rule); none for an ordinary one.
  std::vector<std::pair<std::string, std::string>> faults;
  // The next edition of the net, put in the place of the nodelist (or MAKENL.CTL), in which a
  // node that this run removes comes back.
  std::map<std::string, std::string> laterInputs;
};

// A comparison run, with last week's report beside the data file, over a net of ten stored nodes that meets every kind
// of change: down, back up, new sysop, new town, down and new sysop on one line, new nodes (one of them listed down),
// nodes gone, and nodes unchanged. In nodelist mode the net's section stands behind other zones and nets; in MAKENL
// mode it comes from MAKENL.CTL.
NetScenario comparisonScenario(bool makenlMode);

// The first run for a net of six nodes, one of them down, from a nodelist or MAKENL.CTL.
NetScenario firstBuildScenario(bool makenlMode);

// The scenario with the backup an earlier changing run left beside the data file (a data file
// of an older week).
NetScenario withBackupInPlace(NetScenario scenario);

// The scenario on a file system without hard links (FAT refuses every link with EPERM): the
// backup is a copy.
NetScenario withoutHardLinks(NetScenario scenario);

// The report of an uninterrupted run with its first `lines` lines after the header (title date
// masked); all of them when `lines` is larger.
std::string reportWith(const NetScenario& scenario, std::size_t lines);

// Puts the scenario's inputs, data file and earlier report into `directory`.
void placeScenario(const NetScenario& scenario, const ScratchDir& directory);

// Replaces the scenario's inputs in `directory` with its later edition.
void placeLaterEdition(const NetScenario& scenario, const ScratchDir& directory);

// The records of a data file, one a line, for failure messages.
std::string describeRecords(const std::string& data);

#endif  // NETDELT_TESTS_ROBUSTNESS_NET_SCENARIO_H_
