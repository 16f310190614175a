// Everything a directory holds, for comparing what a run left behind with what it should have.
#ifndef NETDELT_TESTS_ROBUSTNESS_DIRECTORY_SNAPSHOT_H_
#define NETDELT_TESTS_ROBUSTNESS_DIRECTORY_SNAPSHOT_H_

#include <map>
#include <string>

// Name -> the file's bytes (a report's title date masked), "<directory>" for a directory,
// "<link to TARGET>" for a symbolic link, "<pipe>" for a named pipe.
using Snapshot = std::map<std::string, std::string>;

Snapshot snapshotOf(const std::string& directory);

std::string directoryEntry();
std::string linkTo(const std::string& target);

// Fails the running test for every name that one snapshot has and the other lacks, and for
// every entry that differs (big files are described by their sizes and first difference).
void expectSnapshot(const Snapshot& actual, const Snapshot& expected);

#endif  // NETDELT_TESTS_ROBUSTNESS_DIRECTORY_SNAPSHOT_H_
