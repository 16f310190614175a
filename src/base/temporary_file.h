// The run's temporary file: first the converted MAKENL.CTL, later the new data file.
#ifndef NETDELT_BASE_TEMPORARY_FILE_H_
#define NETDELT_BASE_TEMPORARY_FILE_H_

#include <string>

#include "base/file.h"

inline constexpr const char* kTemporaryFileName = "netdelt.$$$";

// The temporary file's name in the data file's own directory (on Windows, its drive), so that
// the rename that replaces the data file stays one step on one volume.
std::string temporaryNameBeside(const std::string& dataFileName);

// Creates the temporary file `name` anew, for writing and reading. A stale plain file of that
// name is deleted first (by name: another name linked to it keeps its contents); a symbolic
// link, a directory or a device under the name stops the run with error 75 and is never
// written through, also when it appears between the check and the creation.
File createTemporaryFile(const std::string& name, const char* place);

#endif  // NETDELT_BASE_TEMPORARY_FILE_H_
