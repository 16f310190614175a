// The data and report files' names, default or typed, on a file system that tells letter case
// apart.
#ifndef NETDELT_BASE_DEFAULT_NAMES_H_
#define NETDELT_BASE_DEFAULT_NAMES_H_

#include <string>

#include "base/fatal_error.h"

// The names the data file and the report take when D or O does not name them.
inline constexpr const char* kDefaultDataFileName = "netdelt.dat";
inline constexpr const char* kDefaultReportName = "netdelt.txt";

// `name` itself when an entry of that name exists (of any kind: a directory, a link that leads
// nowhere); else the first entry of the current directory, in listing order, whose name differs
// from it only in the case of ASCII letters (NET123.DAT from a DOS directory for net123.dat);
// else `name`, to be created. An empty name, or one with a directory part, is given back as it
// stands. A listing that fails stops the run, reported as arising in `place`.
std::string resolveNameInAnyCase(const std::string& name, Place place);

// resolveNameInAnyCase for one of the default names, which are written in small letters.
std::string resolveDefaultName(const std::string& lowerCaseName);

#endif  // NETDELT_BASE_DEFAULT_NAMES_H_
