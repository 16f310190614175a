// The data and report files' default names on a file system that tells letter case apart.
#ifndef NETDELT_BASE_DEFAULT_NAMES_H_
#define NETDELT_BASE_DEFAULT_NAMES_H_

#include <string>

// `lowerCaseName` itself when an entry of that name exists; else the first entry of the current
// directory whose name differs from it only in the case of ASCII letters (NETDELT.DAT from a
// DOS directory); else `lowerCaseName`, to be created.
std::string resolveDefaultName(const std::string& lowerCaseName);

#endif  // NETDELT_BASE_DEFAULT_NAMES_H_
