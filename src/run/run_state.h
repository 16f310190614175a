// One run's state: what it knows of itself, and the files it holds, in the order they are
// taken and released.
#ifndef NETDELT_RUN_RUN_STATE_H_
#define NETDELT_RUN_RUN_STATE_H_

#include <memory>
#include <optional>
#include <string>

#include "base/temporary_file.h"
#include "database/data_file.h"
#include "nodelist/nodelist_reader.h"
#include "report/report_file.h"
#include "run/command_line.h"
#include "run/data_directory_lock.h"
#include "run/distinct_files.h"

// What the run has learnt, which the words of its stop go by: it outlives the files. The
// settings hold the run's one name of the data file and of the report.
struct RunFacts {
  bool netBegun = false;   // past the locks: the net's source is sought, read or written from
  RunSettings settings;
  std::string sourceName;  // the nodelist or MAKENL.CTL as found; empty before
};

// The data file and the report's copy, each name first checked against the files the run uses.
struct Outputs {
  DataFile data;
  ReportFile report;
  // Where the report's name pointed, when it was a symbolic link that the new report replaces.
  std::optional<std::string> reportLinkTarget;
};

// The files a run has open, declared in the order they are opened: released in the reverse one.
struct RunFiles {
  FilesInUse inUse;
  NodelistReader reader;
  std::optional<Outputs> outputs;
};

// One run, its members declared in the order they are taken and so released in the reverse
// one: the open files first (at the end of the run, and before a stop is worded), then the
// converted MAKENL.CTL (still there while a stop about it is worded; the new data file may take
// its name), and the locks last, so that a second run finds every file closed.
struct Run {
  RunFacts facts;
  RunLocks locks;
  // The converted MAKENL.CTL until the reader takes it (which removes it when it closes).
  TemporaryName makenlCopy;
  std::unique_ptr<RunFiles> files;
};

#endif  // NETDELT_RUN_RUN_STATE_H_
