// What the first bytes of a file say it is, when it is an archive taken for a nodelist.
#ifndef NETDELT_NODELIST_SOURCE_KIND_H_
#define NETDELT_NODELIST_SOURCE_KIND_H_

#include <string>
#include <string_view>

#include "base/fatal_error.h"

// The archive or compression kind that a file's first bytes `head` mark; Text for any other.
SourceKind sourceKindOfHead(std::string_view head);

#endif  // NETDELT_NODELIST_SOURCE_KIND_H_
