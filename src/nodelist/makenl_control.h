// MAKENL mode: the net's entries taken from its MAKENL.CTL control file.
#ifndef NETDELT_NODELIST_MAKENL_CONTROL_H_
#define NETDELT_NODELIST_MAKENL_CONTROL_H_

#include <string>

#include "base/fatal_error.h"
#include "base/temporary_file.h"
#include "platform/platform.h"

// The name of the current directory's MAKENL.CTL as stored, in any letter case; empty when there
// is none.
std::string findMakenlControl();

// The identities of the control file read and of the copy written, and what the control file's
// first bytes say it is (an archive taken for MAKENL.CTL is named as one when no net is found).
struct ConvertedControl {
  platform::FileIdentity control;
  platform::FileIdentity copy;
  SourceKind kind = SourceKind::Text;
};

// Copies the control file `name`, less its empty lines and the lines that begin with ";", into
// the temporary file and ends the copy with a ";" line; `copy` names the temporary file from the
// moment it exists. The copy's identity lets the reader that opens it again make sure it reads
// the file written, not one put under its name since.
ConvertedControl convertMakenlControl(const std::string& name, TemporaryName& copy);

#endif  // NETDELT_NODELIST_MAKENL_CONTROL_H_
