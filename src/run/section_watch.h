// What a run warns of as it reads the net's section: signs that the section is not the net's
// alone, and an edition whose lines do not give its check number. Warnings are `netdelt: `
// lines on standard error and change nothing else.
#ifndef NETDELT_RUN_SECTION_WATCH_H_
#define NETDELT_RUN_SECTION_WATCH_H_

#include <string>

#include "nodelist/nodelist_reader.h"
#include "run/command_line.h"

struct SectionWatch {
  const RunSettings& settings;
  const std::string& sourceName;  // the nodelist as found, or MAKENL.CTL: the run's own
  bool strayLineSeen = false;  // one warning per run is enough
};

// MAKENL mode: warns when the Host line in hand is another net's than the command line's.
void checkMakenlHost(const SectionWatch& watch, const NodelistReader& reader);

// The look at a line of the section that begins another net, zone or region.
void watchStrayLine(SectionWatch& watch, const NodelistReader& reader);

// Looks at the section's line in hand (after its Host line): a line that begins another net,
// zone or region means no ";" closed the net before it. The line's first four bytes were
// folded as it was read: this runs for every line of the section.
inline void watchSectionLine(SectionWatch& watch, const NodelistReader& reader) {
  if (beginsAnotherNet(entryInHand(reader))) watchStrayLine(watch, reader);
}

// After the section's last line, with the source still open: warns when the nodelist's lines do
// not give the check number its first line states (checkNumberMismatch).
void finishSection(const SectionWatch& watch, NodelistReader& reader);

#endif  // NETDELT_RUN_SECTION_WATCH_H_
