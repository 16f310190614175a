/*
 * Builds the benchmark's nodelist text in memory: the nets around net 9:123, and that net's own
 * section in several editions. Names, phones, speeds and flags are mostly drawn from short lists
 * by the bits of a seed, which mix makes from zone, net or node numbers. No state is kept between
 * calls, so the same arguments give the same bytes. A whole nodelist is `before`, then a section,
 * then `after`; `before` stops inside zone 9, so the section must go between the two. The editions
 * of a section agree on a node because each asks wantedNode about its number.
 */
#include "bench_inputs.h"

#include <cstdint>
#include <string>

namespace {

// The length and order of these lists are part of the generated bytes: pick takes the value modulo
// the list's size, so adding, removing or moving one name changes lines throughout the nodelists.
const char* const kFirstNames[] = {"Ann",  "Bo",    "Cara", "Dov",  "Edda", "Finn", "Greta", "Hal",
                                   "Ines", "Jory",  "Kell", "Lise", "Mato", "Nell", "Osk",   "Pia",
                                   "Quin", "Rolf",  "Sela", "Tam",  "Ulla", "Vern", "Wyn",   "Yara"};
const char* const kLastNames[] = {"Harrow",  "Tanner",  "Quill",   "Marsh",  "Belling", "Corran",
                                  "Dunmore", "Elwick",  "Fairley", "Gorse",  "Hollin",  "Iverly",
                                  "Jessop",  "Kestrel", "Lowden",  "Merrow", "Norcott", "Orbell",
                                  "Pennick", "Rathe",   "Sallow",  "Thorne", "Upwood",  "Vantry"};
const char* const kTowns[] = {"Millbrook",   "Ashford_Vale", "Cobble_Hill", "Dunwater",  "Eastmere",
                              "Fenwick",     "Glenholm",     "Harlow_Bay",  "Ironside",  "Juniper_Falls",
                              "Kettle_Ford", "Larkspur",     "Marrowdale",  "Northgate", "Oakhurst",
                              "Pebble_Cove", "Quarry_Bend",  "Ravensmoor",  "Saltcliff", "Thistledown"};
const char* const kSystems[] = {"Lantern", "Harbor", "Cellar", "Orchard", "Beacon", "Anvil",
                                "Meadow",  "Signal", "Hollow", "Summit",  "Tinker", "Windmill"};
// Six of the nine entries are alike, which weights the pick: about two nodes in three get that
// one.
const char* const kKeywords[] = {"", "", "", "", "", "", "Pvt", "Hold", "Hub"};
const char* const kSpeeds[] = {"2400", "9600", "14400", "28800", "33600"};
const char* const kFlags[] = {"CM,XA", "XA", "CM,V32B,V42B", "MO", "CM,XW,V34"};

// A fixed mixing function: the same value on every machine, unlike the standard distributions.
std::uint64_t mix(std::uint64_t value) {
  // The step and finalizer of SplitMix64. Unsigned arithmetic wraps, so overflow is well defined
  // here, and neighbouring inputs such as nodes 5 and 6 give values with no visible relation.
  value += 0x9E3779B97F4A7C15ull;
  value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
  value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
  return value ^ (value >> 31);
}

// The array is taken by reference so that its size is deduced; a list can change length without a
// count to keep in step.
template <typename T, std::size_t Size>
const char* pick(T (&list)[Size], std::uint64_t value) {
  return list[value % Size];
}

std::string phone(std::uint64_t value) {
  // The sum lies in 1000 to 9999, so the number has four digits without padding: 256 gives 1256.
  std::string digits = std::to_string(1000 + value % 9000);
  return "1-555-" + digits;
}

// One node line; `keyword` is empty for a plain node.
void addLine(std::string& out, const std::string& keyword, long number, const std::string& system,
             const std::string& town, const std::string& sysop, std::uint64_t seed) {
  out += keyword;
  out += ',';
  out += std::to_string(number);
  out += ',';
  out += system;
  out += ',';
  out += town;
  out += ',';
  out += sysop;
  out += ',';
  out += phone(seed);
  out += ',';
  out += pick(kSpeeds, seed >> 16);
  out += ',';
  // The flags come last because an entry may hold commas of its own, which would shift any field
  // after it.
  out += pick(kFlags, seed >> 24);
  out += "\r\n";
}

std::string sysopName(std::uint64_t first, std::uint64_t last) {
  return std::string(pick(kFirstNames, first)) + "_" + pick(kLastNames, last);
}

std::string systemName(std::uint64_t seed) { return std::string(pick(kSystems, seed)) + "_BBS"; }

// A whole net of the surrounding nodelist.
void addNet(std::string& out, int zone, int net, int nodes) {
  // The factor keeps zone and net apart while net stays under 100000: zone 9, net 122 mixes
  // 900122, which no other such pair gives.
  std::uint64_t seed = mix(static_cast<std::uint64_t>(zone) * 100000u + static_cast<std::uint64_t>(net));
  addLine(out, "Host", net, "Net_" + std::to_string(net) + "_Hub", pick(kTowns, seed), sysopName(seed >> 8, seed >> 12),
          seed);
  // `nodes` counts the Host line too, so 60 gives the Host and nodes 1 to 59.
  for (int node = 1; node < nodes; ++node) {
    std::uint64_t value = mix(seed + static_cast<std::uint64_t>(node));
    addLine(out, pick(kKeywords, value >> 40), node, systemName(value >> 4), pick(kTowns, value >> 8),
            sysopName(value >> 12, value >> 20), value);
  }
  out += ";\r\n";
}

// How a node of the wanted net changes in the Changed edition, and whether it is down in the
// first one. About 10% of the nodes change, each kind about equally often.
enum class Change { None, Gone, NewAfter, GoesDown, ComesUp, Renamed, Moved };

struct WantedNode {
  std::uint64_t seed;
  Change change;
  bool downFirst;
};

// Depends on the node number alone, so an edition can ask again, in any order, and get the same
// seed and the same change.
WantedNode wantedNode(int node) {
  WantedNode wanted;
  wanted.seed = mix(0x5EC7104Eull + static_cast<std::uint64_t>(node));
  unsigned slot = static_cast<unsigned>(wanted.seed % 1000u);
  static const Change kinds[] = {Change::Gone, Change::NewAfter, Change::GoesDown, Change::ComesUp, Change::Renamed,
                                 Change::Moved};
  // Six kinds of 17 slots each fill slots 0 to 101, which is 10.2% of the nodes. Slot 40 gives 40
  // / 17 = 2, GoesDown. The limit 102 must stay 17 times the number of kinds, or the index leaves
  // the array.
  wanted.change = slot < 102 ? kinds[slot / 17] : Change::None;
  // Down in the first edition: the ones that come up, and 5% that stay down.
  wanted.downFirst = wanted.change == Change::ComesUp || (slot >= 900 && slot < 950);
  return wanted;
}

// Only what the three switches ask for differs from the node's plain line; system, phone, speed
// and flags follow from the seed alone.
void addWantedNode(std::string& out, long number, std::uint64_t seed, bool down, bool renamed, bool moved) {
  std::uint64_t first = seed >> 12;
  std::uint64_t last = seed >> 20;
  std::uint64_t town = seed >> 8;
  // Each change moves to the next name in its list, so it always differs from the old one.
  std::string sysop = renamed ? sysopName(first + 1, last + 7) : sysopName(first, last);
  // "Down" takes the place of the node's own keyword, which returns when the node is up, since it
  // is picked from the seed again.
  std::string keyword = down ? "Down" : pick(kKeywords, seed >> 40);
  addLine(out, keyword, number, systemName(seed >> 4), pick(kTowns, town + (moved ? 1 : 0)), sysop, seed);
}

}  // namespace

SurroundingNets makeSurroundingNets() {
  SurroundingNets nets;
  std::string& before = nets.before;
  before += ";A Nodelist for the benchmark -- invented nets, invented people\r\n";
  before += ";\r\n";
  // Zones 1 to 8 come first; zone 1 also has a net 123, so the zone line must be found first.
  for (int zone = 1; zone <= 8; ++zone) {
    before += "Zone," + std::to_string(zone) + ",Zone_" + std::to_string(zone) + "_Coordinator,Millbrook," +
              sysopName(static_cast<std::uint64_t>(zone), static_cast<std::uint64_t>(zone) * 3u) +
              ",1-555-0001,9600,CM\r\n";
    for (int net = 100; net < 128; ++net) {
      // Gives 40 to 219 entries, fixed for each zone and net.
      int nodes = 40 + static_cast<int>(mix(static_cast<std::uint64_t>(zone * 1000 + net)) % 180u);
      addNet(before, zone, net, nodes);
    }
  }
  before += "Zone,9,Zone_9_Coordinator,Millbrook,Greta_Lowden,1-555-0009,9600,CM\r\n";
  // Stops at net 122, and `after` takes up at 124: the gap is where the caller puts makeSection's
  // net 123.
  for (int net = 100; net < 123; ++net) addNet(before, 9, net, 60 + net % 50);
  std::string& after = nets.after;
  for (int net = 124; net < 150; ++net) addNet(after, 9, net, 60 + net % 50);
  after += "Zone,10,Zone_10_Coordinator,Millbrook,Hal_Rathe,1-555-0010,9600,CM\r\n";
  for (int net = 100; net < 110; ++net) addNet(after, 10, net, 80);
  after += ";E End of the benchmark nodelist\r\n";
  return nets;
}

SurroundingNets makeLongListNets() {
  SurroundingNets nets;
  std::string& before = nets.before;
  // Room for about 46 million bytes at once, so that the string is not copied over and over as it
  // grows.
  before.reserve(44u << 20);
  before += ";A Long nodelist for the benchmark -- invented nets, invented people\r\n";
  before += ";\r\n";
  for (int zone = 1; zone <= 8; ++zone) {
    before += "Zone," + std::to_string(zone) + ",Zone_" + std::to_string(zone) + "_Coordinator,Millbrook," +
              sysopName(static_cast<std::uint64_t>(zone), static_cast<std::uint64_t>(zone) * 3u) +
              ",1-555-0001,9600,CM\r\n";
    for (int net = 100; net < 225; ++net) addNet(before, zone, net, 700);
  }
  before += "Zone,9,Zone_9_Coordinator,Millbrook,Greta_Lowden,1-555-0009,9600,CM\r\n";
  return nets;
}

std::string makeSection(SectionKind kind, int entries) {
  std::string out;
  out.reserve(static_cast<std::size_t>(entries) * 72u + 128u);
  // A fixed seed, so the Host line is the same in every edition and at every size, and never
  // counts as a change.
  addLine(out, "Host", 123, "Net_123_Hub", "Millbrook", "Ann_Harrow", 0x0100);
  int lastNode = entries - 1;
  // Nodes 1 to entries - 1 are taken by the first edition, so `entries` is the first unused
  // number.
  long nextNew = entries;
  switch (kind) {
    case SectionKind::First:
      for (int node = 1; node <= lastNode; ++node) {
        WantedNode wanted = wantedNode(node);
        addWantedNode(out, node, wanted.seed, wanted.downFirst, false, false);
      }
      break;
    case SectionKind::Changed: {
      // A net may not grow past what a data file holds: the new nodes at most fill the places
      // of the gone ones and what is left free.
      long newAllowed = 32767 - entries;
      // Counted in a pass of its own, because the limit must be known before the first new node is
      // written. With 32767 entries nothing is free and only the gone nodes make room; with 3000
      // there are 29767 free places, more than the new nodes can fill.
      for (int node = 1; node <= lastNode; ++node) newAllowed += wantedNode(node).change == Change::Gone ? 1 : 0;
      for (int node = 1; node <= lastNode; ++node) {
        WantedNode wanted = wantedNode(node);
        switch (wanted.change) {
          case Change::Gone:
            break;
          case Change::NewAfter:
            addWantedNode(out, node, wanted.seed, wanted.downFirst, false, false);
            // The difference is the number of new nodes written so far; past the limit the old
            // node still stands, but nothing follows it.
            if (nextNew - entries < newAllowed) {
              // The seed is mixed once more so that the new node does not repeat its neighbour's
              // data. Its number is out of order here: with 3000 entries, the first one is node
              // 3000, placed among the lower numbers.
              addWantedNode(out, nextNew, mix(wanted.seed), false, false, false);
              ++nextNew;
            }
            break;
          case Change::GoesDown:
            addWantedNode(out, node, wanted.seed, true, false, false);
            break;
          case Change::ComesUp:
            addWantedNode(out, node, wanted.seed, false, false, false);
            break;
          case Change::Renamed:
            addWantedNode(out, node, wanted.seed, wanted.downFirst, true, false);
            break;
          case Change::Moved:
            addWantedNode(out, node, wanted.seed, wanted.downFirst, false, true);
            break;
          case Change::None:
            addWantedNode(out, node, wanted.seed, wanted.downFirst, false, false);
            break;
        }
      }
      break;
    }
    case SectionKind::AllGone:
      break;
    case SectionKind::AllNew:
      for (int node = 1; node <= lastNode; ++node) {
        WantedNode wanted = wantedNode(node);
        // The old seeds under new numbers: with 4 entries, nodes 1 to 3 come out as 4 to 6 with
        // their data unchanged.
        addWantedNode(out, nextNew++, wanted.seed, wanted.downFirst, false, false);
      }
      break;
    case SectionKind::Reversed:
      for (int node = lastNode; node >= 1; --node) {
        WantedNode wanted = wantedNode(node);
        addWantedNode(out, node, wanted.seed, wanted.downFirst, false, false);
      }
      break;
    case SectionKind::ChangedReversed: {
      const std::string changed = makeSection(SectionKind::Changed, entries);
      // Its node lines, between the Host line and the ";" line, last first.
      const std::size_t first = changed.find("\r\n") + 2;
      // Leaves off the three bytes of the closing ";" line, which is added again below. With one
      // entry `end` equals `first` and the loop does not run.
      const std::size_t end = changed.size() - 3;
      for (std::size_t lineEnd = end; lineEnd > first;) {
        // `lineEnd` is just past a line's CR LF, which starts at lineEnd - 2; searching back from
        // lineEnd - 3 skips it and finds the end of the line before. For the first node line that
        // is the Host's, so `lineStart` lands on `first` and the loop ends.
        const std::size_t lineStart = changed.rfind("\r\n", lineEnd - 3) + 2;
        out.append(changed, lineStart, lineEnd - lineStart);
        lineEnd = lineStart;
      }
      break;
    }
  }
  out += ";\r\n";
  return out;
}
