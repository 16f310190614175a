// What the first bytes of a file say it is, when it is an archive taken for a nodelist.
#ifndef NETDELT_NODELIST_SOURCE_KIND_H_
#define NETDELT_NODELIST_SOURCE_KIND_H_

#include <string>
#include <string_view>

#include "base/fatal_error.h"

// The archive or compression kind that a file's first bytes `head` mark; Text for any other.
SourceKind sourceKindOfHead(std::string_view head);

// The archive or compression kind of the file `name` by its marks; Text for any other file
// and for one that cannot be read (it never stops the run: it is looked at for a stop).
SourceKind sourceKindOf(const std::string& name);

#endif  // NETDELT_NODELIST_SOURCE_KIND_H_
