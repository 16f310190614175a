// A second name for a file, which keeps the bytes it has now after the first name is given to
// another file: a hard link, or a synced copy where the file system has no hard links.
#ifndef NETDELT_BASE_SECOND_NAME_H_
#define NETDELT_BASE_SECOND_NAME_H_

#include <string>

#include "platform/platform.h"

// How giving a second name ended: `error` is 0 or the error number of the step that failed,
// `reason` the system's words for that failure; `copied` tells that a copy stands in for a link.
struct SecondName {
  int error = 0;
  std::string reason;
  bool copied = false;
};

// Gives the file that `name` leads to (symbolic links followed) the further name `secondName`.
// What stands under `secondName` is removed first (a link itself, never its target; the caller
// has made sure it is no directory). Where the file system cannot link the file there, its
// bytes are copied into netdelt.$$b beside `secondName`, which takes the file's `access`, synced,
// and the copy renamed to it (a stale plain netdelt.$$b is deleted in either case). Never stops
// the run.
SecondName giveSecondName(const std::string& name, const std::string& secondName, const platform::FileAccess& access);

#endif  // NETDELT_BASE_SECOND_NAME_H_
