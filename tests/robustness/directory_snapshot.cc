/*
 * Turns a directory into a map from names to file bytes, or to markers for links, directories and
 * pipes, and compares two such maps as plain strings. Expected maps can be built with the same
 * marker functions. Mismatches are non-fatal failures, so one comparison reports them all.
 */
#include "robustness/directory_snapshot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "robustness/net_scenario.h"
#include "support/nodelist_text.h"
#include "support/scratch.h"

namespace {

std::string describe(const std::string& bytes) {
  if (bytes.size() <= 4000) return testing::PrintToString(bytes);
  return std::to_string(bytes.size()) + " bytes";
}

}  // namespace

std::string directoryEntry() { return "<directory>"; }
std::string linkTo(const std::string& target) { return "<link to " + target + ">"; }

Snapshot snapshotOf(const std::string& directory) {
  Snapshot snapshot;
  for (const std::string& name : listNames(directory)) {
    std::string path = directory + "/" + name;
    struct stat info;
    // lstat does not follow links, so even a dangling link is recorded; a name it cannot examine
    // is left out.
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISLNK(info.st_mode)) {
      std::string target(4096, '\0');
      ssize_t length = readlink(path.c_str(), target.data(), target.size());
      // readlink adds no terminating null, so its return value sets the length.
      target.resize(length < 0 ? 0 : static_cast<std::size_t>(length));
      snapshot[name] = linkTo(target);
    } else if (S_ISDIR(info.st_mode)) {
      snapshot[name] = directoryEntry();
    } else if (S_ISFIFO(info.st_mode)) {
      // Not read, since opening a pipe without a writer would block.
      snapshot[name] = "<pipe>";
    } else {
      snapshot[name] = withoutTitleDateIfAny(readBytes(path));
    }
  }
  return snapshot;
}

void expectSnapshot(const Snapshot& actual, const Snapshot& expected) {
  for (const auto& [name, bytes] : expected) {
    auto found = actual.find(name);
    if (found == actual.end()) {
      ADD_FAILURE() << name << " is missing";
      continue;
    }
    if (found->second == bytes) continue;
    // With both ends given, a shorter string is handled: "abc" against "abcd" differs from byte 3.
    auto mismatch = std::mismatch(bytes.begin(), bytes.end(), found->second.begin(), found->second.end());
    ADD_FAILURE() << name << " differs from byte " << (mismatch.first - bytes.begin()) << " on:\n  is        "
                  << describe(found->second) << "\n  should be " << describe(bytes);
  }
  for (const auto& entry : actual) {
    if (expected.count(entry.first) == 0) ADD_FAILURE() << entry.first << " should not be there";
  }
}
