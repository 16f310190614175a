// How a nodelist file ends (ListEnding), looked at for a stop that its end may explain.
#ifndef NETDELT_NODELIST_LIST_ENDING_H_
#define NETDELT_NODELIST_LIST_ENDING_H_

#include <optional>

#include "base/fatal_error.h"
#include "nodelist/nodelist_reader.h"

// How the reader's source ends, from what the reader saw: it reads on to the end of the data
// from where it stands, and its file's lines once more for the check number. Nothing when the
// file cannot be read to its end. For the words of a stop: it never stops the run itself.
std::optional<ListEnding> listEndingOf(NodelistReader& reader);

// Puts into `stop`, when it is about an entry of the reader's source that lacks its commas, how
// the source ends: a download that stopped inside its last line leaves such an entry.
void noteEndingAtEntry(FatalError& stop, NodelistReader& reader);

#endif  // NETDELT_NODELIST_LIST_ENDING_H_
