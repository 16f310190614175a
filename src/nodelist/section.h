// The net's section of the nodelist: from its Host line up to the next line that is ";".
#ifndef NETDELT_NODELIST_SECTION_H_
#define NETDELT_NODELIST_SECTION_H_

#include <string>

#include "base/fatal_error.h"
#include "nodelist/nodelist_reader.h"

// Moves the reader onto the line that begins "Zone," `zone` ",". Error 62 when there is none.
void seekZone(NodelistReader& reader, const std::string& zone);

// MAKENL mode: moves the reader on to the first line that begins "Host," `net` ",", or, when the
// copy has none, to the first line that begins "Host,", whatever its net (error 62 when there is
// none). The section then also ends before the next line that begins another net, zone or
// region: a zone's control file, copied without its comment lines, has no ";" between its nets.
void seekMakenlHost(NodelistReader& reader, const std::string& net);

// Nodelist mode: moves the reader on from the zone's Zone line to the line that begins "Host,"
// `net` ",". Error 62 when the file ends first, or when another line that begins "Zone," comes
// first (the net is not in this zone).
void seekHostInZone(NodelistReader& reader, const std::string& zone, const std::string& net);

// True when the line in hand is exactly ";", or the section ended at the end of the file or
// before another net.
inline bool atSectionEnd(const NodelistReader& reader) {
  const std::string_view line = lineInHand(reader);
  return reader.endedAtFileEnd || reader.endedBeforeNextNet || (line.size() == 1 && line[0] == ';');
}

// Moves on to the section's next line that is not a comment (a line that begins with ";" and
// is more than ";"). At the end of the file (no byte left, or a Ctrl-Z next) the section ends
// there when a Ctrl-Z is next or the line in hand is a comment; otherwise error 62.
void advanceInSectionLineByLine(NodelistReader& reader, Place place);

// The same: a next line at hand in the buffer that is no comment is taken here, the rest by
// advanceInSectionLineByLine.
inline void advanceInSection(NodelistReader& reader, Place place) {
  if (reader.source.position < reader.source.dataEnd) {
    advance(reader, place);
    const EntrySplit& split = entryInHand(reader);
    if (!(split.line.size() > 1 && split.line[0] == ';')) {
      if (reader.endsBeforeNextNet && beginsAnotherNet(split)) reader.endedBeforeNextNet = true;
      return;
    }
  }
  advanceInSectionLineByLine(reader, place);
}

#endif  // NETDELT_NODELIST_SECTION_H_
