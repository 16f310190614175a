// The benchmark's inputs: nodelist editions made from a fixed seed, so that every machine and
// every run measures the same bytes.
#ifndef NETDELT_BENCH_BENCH_INPUTS_H_
#define NETDELT_BENCH_BENCH_INPUTS_H_

#include <string>

// The net every edition is about, as given on the command line.
inline constexpr const char* kBenchZone = "9";
inline constexpr const char* kBenchNet = "123";

// What stands in the wanted net's section of an edition.
enum class SectionKind {
  First,    // the Host and nodes 1..N-1: the first edition, from which the data file is built
  Changed,  // the first edition with about 10% of its nodes changed: gone, new, down, up, renamed, moved
  AllGone,  // the Host line alone: every other node is swept
  AllNew,   // the Host and nodes N..2N-2: no stored node other than the Host is met
  Reversed, // the first edition's node lines in reverse order of the records
  ChangedReversed,  // the Changed edition's node lines in reverse order (the Host stays first)
};

// The nets around the wanted one: every zone and net before it and after it in the file, the
// same bytes for every edition. A few megabytes; lines end with CR LF.
struct SurroundingNets {
  std::string before;
  std::string after;
};

SurroundingNets makeSurroundingNets();

// The nets of a long list that ends with the wanted one: 1,000 nets of 700 nodes in zones 1 to 8
// (zone 1 has a net 123 too), then zone 9's Zone line; nothing follows the wanted net. About
// 45 MB, for the time the seek to the wanted net takes.
SurroundingNets makeLongListNets();

// The wanted net's section, Host line to the ";" line, for a net of `entries` lines in the
// first edition (Host included).
std::string makeSection(SectionKind kind, int entries);

#endif  // NETDELT_BENCH_BENCH_INPUTS_H_
