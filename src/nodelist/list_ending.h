// How a nodelist file ends (ListEnding), looked at for a stop that its end may explain.
#ifndef NETDELT_NODELIST_LIST_ENDING_H_
#define NETDELT_NODELIST_LIST_ENDING_H_

#include <optional>
#include <string>

#include "base/fatal_error.h"

// Looks the file `name` through; nothing when it cannot be read. For the words of a stop: it
// never stops the run itself.
std::optional<ListEnding> lookAtListEnding(const std::string& name);

// Puts into `stop`, when it is about an entry of the source `name` that lacks its commas, how
// the source ends: a download that stopped inside its last line leaves such an entry.
void noteEndingAtEntry(FatalError& stop, const std::string& name);

#endif  // NETDELT_NODELIST_LIST_ENDING_H_
