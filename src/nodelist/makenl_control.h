// MAKENL mode: the net's entries taken from its MAKENL.CTL control file.
#ifndef NETDELT_NODELIST_MAKENL_CONTROL_H_
#define NETDELT_NODELIST_MAKENL_CONTROL_H_

#include "platform/platform.h"

// Copies MAKENL.CTL, less its empty lines and the lines that begin with ";", into the temporary
// file and ends the copy with a ";" line. Prints the "ERROR:" line and ends the run when the
// current directory holds no MAKENL.CTL. Gives the identity of the MAKENL.CTL it read.
platform::FileIdentity convertMakenlControl();

#endif  // NETDELT_NODELIST_MAKENL_CONTROL_H_
