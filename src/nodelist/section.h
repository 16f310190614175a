// The net's section of the nodelist: from its Host line up to the next line that is ";".
#ifndef NETDELT_NODELIST_SECTION_H_
#define NETDELT_NODELIST_SECTION_H_

#include "nodelist/nodelist_reader.h"
#include "run/command_line.h"

// Moves the reader onto the net's Host line, printing the "Reading nodelist" line on the way.
// In nodelist mode the zone's line is found first; in MAKENL mode the first Host line counts.
void seekSection(NodelistReader& reader, const RunSettings& settings);

// True when the line in hand is exactly ";".
bool atSectionEnd(const NodelistReader& reader);

// Moves on to the section's next line that is not a comment (a line that begins with ";" and
// is more than ";"); error 62 when the file ends first.
void advanceInSection(NodelistReader& reader, const char* place);

#endif  // NETDELT_NODELIST_SECTION_H_
