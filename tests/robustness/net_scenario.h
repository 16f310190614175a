// The invented net that the fault tests run on: the files of one run, the data file before it,
// and every write that an uninterrupted run makes to the data file, in the order it makes them.
//
// A run changes its data file only through single 75-byte record writes (status changes, field
// changes, appended new nodes, then the sweep's Removed marks) and, at the very end of a
// comparison run, through the rename of the compacted copy. So whatever stops a run, the data
// file must be the file before the run with the first k of those writes applied, for the k
// writes that were made, or the final file once the rename has happened.
#ifndef NETDELT_TESTS_ROBUSTNESS_NET_SCENARIO_H_
#define NETDELT_TESTS_ROBUSTNESS_NET_SCENARIO_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/scratch.h"

// One record write to the data file.
struct DataWrite {
  std::int64_t record;            // from 1
  std::string bytes;              // the 75 bytes written
  std::string place;              // the place a fatal report names when this write fails
  std::size_t reportLinesBefore;  // report lines (after any header) written before this write
  // For a new node appended by a comparison run from a down line (stored Listed all the
  // same): its record in the final, compacted file, which the next run marks down. 0 otherwise.
  std::int64_t downLineFinalRecord;
};

struct NetScenario {
  std::map<std::string, std::string> inputs;  // the files the run reads, by name
  std::vector<std::string> arguments;
  std::optional<std::string> dataBefore;  // netdelt.dat before the run; none: no such file
  std::vector<DataWrite> writes;          // in the order an uninterrupted run makes them
  std::string dataAfter;                  // netdelt.dat after an uninterrupted run
  std::string reportHead;                 // the report's header (title date masked); "" on a first build
  std::vector<std::string> reportLines;   // the lines after it, in order
  std::string reportPlace;                // the place a failed write of the report names
  bool firstBuild = false;
};

// A comparison run over a net of ten stored nodes that meets every kind of change: down, back
// up, new sysop, new town, down and new sysop on one line, new nodes (one of them listed
// down), nodes gone, and nodes unchanged. In nodelist mode the net's section stands behind
// other zones and nets; in MAKENL mode it comes from MAKENL.CTL.
NetScenario comparisonScenario(bool makenlMode);

// The first run for a net of six nodes, one of them down.
NetScenario firstBuildScenario();

// The report of an uninterrupted run with its first `lines` lines after the header (title date
// masked); all of them when `lines` is larger.
std::string reportWith(const NetScenario& scenario, std::size_t lines);

// Puts the scenario's inputs and data file into `directory`.
void placeScenario(const NetScenario& scenario, const ScratchDir& directory);

// The data file after the first `count` writes.
std::string dataAfterWrites(const NetScenario& scenario, std::size_t count);

// What a normal run leaves in the data file when it starts from the data file a stopped run
// left: `count` writes made, or the final file when `renamed`. After a stopped comparison run
// it is the uninterrupted run's file, except that a new node from a down line that was already
// appended is now found and marked down. A stopped first build is followed by a comparison
// run that appends the nodes the build did not reach as new nodes, so Listed even when their
// lines say down (the run after that marks them down).
std::string dataAfterRerun(const NetScenario& scenario, std::size_t count, bool renamed);

// The report of a comparison run that found nothing to report (title date masked).
std::string noChangesReport(const std::string& zone, const std::string& net);

// The three header lines of a comparison report (title date masked).
std::string reportHeader(const std::string& zone, const std::string& net);

// The report with the title's "MM-DD-YYYY  HH:MM" replaced by "<date>  <time>"; any other
// text comes back unchanged.
std::string maskTitleDate(const std::string& report);

// A record with its texts fitted to 36 characters.
std::string record(std::uint8_t status, std::int16_t nodeNumber, const std::string& sysop,
                   const std::string& town);

// The records of a data file, one a line, for failure messages.
std::string describeRecords(const std::string& data);

inline constexpr std::uint8_t kListed = 0, kDown = 2, kRemoved = 255;

#endif  // NETDELT_TESTS_ROBUSTNESS_NET_SCENARIO_H_
