// The net's section of the nodelist: from its Host line up to the next line that is ";".
#ifndef NETDELT_NODELIST_SECTION_H_
#define NETDELT_NODELIST_SECTION_H_

#include <optional>
#include <string>

#include "nodelist/nodelist_reader.h"

// Moves the reader onto the line that begins "Zone," `zone` ",". Error 62 when there is none.
void seekZone(NodelistReader& reader, const std::string& zone);

// Moves the reader on to the line that begins "Host," `net` ",", or with `net` absent (MAKENL
// mode) to the first line that begins "Host,". Error 62 when there is none.
void seekHost(NodelistReader& reader, const std::optional<std::string>& net);

// True when the line in hand is exactly ";".
bool atSectionEnd(const NodelistReader& reader);

// Moves on to the section's next line that is not a comment (a line that begins with ";" and
// is more than ";"); error 62 when the file ends first.
void advanceInSection(NodelistReader& reader, const char* place);

#endif  // NETDELT_NODELIST_SECTION_H_
