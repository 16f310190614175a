/*
 * Builds the input files of a run together with the bytes it must leave, so that a disturbed run
 * can be checked against known results. Each scenario builder writes out one net section, wraps it
 * as a nodelist or a MAKENL control file, and sets the expected data file and report beside it.
 * Two further functions take a finished scenario by value and change one field, so they can be
 * nested. placeScenario writes a scenario to disk, and placeLaterEdition later swaps only the
 * inputs. Expected records and report lines are not derived from the section, so a change there
 * must be repeated in them by hand.
 */
#include "robustness/net_scenario.h"

#include <algorithm>
#include <cstdio>

#include "support/nodelist_text.h"

namespace {

// Adds no separator: the records of a data file stand end to end.
std::string joined(const std::vector<std::string>& pieces) {
  std::string text;
  for (const std::string& piece : pieces) text += piece;
  return text;
}

std::vector<std::string> concat(std::vector<std::string> first, const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The other zones and nets of the nodelist, before and after net 100 of zone 2. Zone 1 has a
// net 100 of its own and zone 2 a net 1000, so that only the right zone and the whole net
// number find the section.
const std::vector<std::string> kLinesBefore = {
    ";A Invented nodelist for the fault tests",
    "Zone,1,Zone_One,Far_Away,Zoe_Zonal,1-100-555-0000,9600,CM",
    "Host,100,Other_Hub,Elsewhere,Oli_Other,1-100-555-0100,9600,CM",
    ",1,Other_Node,Elsewhere,Pat_Other,1-100-555-0101,9600,CM",
    ";",
    "Zone,2,Zone_Two,Middle,Zack_Zoner,2-200-555-0000,9600,CM",
    "Region,20,Region_20,Middle,Rae_Region,2-200-555-0020,9600,CM",
    "Host,1000,Net_1000_Hub,Nearby,Nia_Nearby,2-1000-555-0000,9600,CM",
    ",1,Near_Node,Nearby,Ned_Near,2-1000-555-0001,9600,CM",
    ";",
};
// Net 1001 has a node 1 as well, under other names than net 100's, so reading on past the first
// ";" would bring in a second node 1.
const std::vector<std::string> kLinesAfter = {
    ";",
    "Host,1001,Net_1001_Hub,Far_Field,Ray_Far,2-1001-555-0000,9600,CM",
    ",1,Field_Node,Far_Field,Sue_Field,2-1001-555-0001,9600,CM",
    ";",
};

// The section is ended by the ";" line that begins `kLinesAfter`.
std::string nodelistWith(const std::vector<std::string>& section) {
  // The end-of-file byte follows the last line's CR LF and is no line of its own.
  return crlf(concat(concat(kLinesBefore, section), kLinesAfter)) + "\x1a";
}

// No line here names a zone, so in this mode zone 2 comes only from the argument "2:100".
std::string makenlControlWith(const std::vector<std::string>& section) {
  return crlf(concat({"; MAKENL control file for net 100 (invented)", ";", "", "MAKE NET 100"}, section));
}

}  // namespace

NetScenario comparisonScenario(bool makenlMode) {
  // Node 10 stands before node 4 on purpose of the order check: report lines for listed nodes
  // follow the section, not the numbers. "down,7" in small letters must count as Down.
  const std::vector<std::string> section = {
      "Host,100,Net_100_Hub,Alpha_Town,Ann_Host,2-100-555-0100,9600,CM,XA",
      "Down,1,Bay_Point,Beta_Bay,Bob_One,2-100-555-0101,9600,CM",
      ",2,Glen_BBS,Gamma_Glen,Cid_Two,2-100-555-0102,9600,CM",
      ",3,Dale_Line,Delta_Dale,Dot_Newname,2-100-555-0103,9600,CM",
      ",10,Lake_Link,Lambda_Lake,Kim_Ten,2-100-555-0110,9600,CM",
      "Hold,4,New_Site,Epsilon_New,Eve_Four,2-100-555-0104,9600,CM",
      "Down,6,End_Station,Eta_End,Gus_Six,2-100-555-0106,9600,CM",
      "down,7,Theta_Hub,Theta_Town,Hal_Renamed,2-100-555-0107,9600,CM",
      "Pvt,9,Key_Point,Kappa_Key,Jon_Nine,-Unpublished-,9600,CM",
      "Down,11,Moor_Gate,Mu_Moor,Lou_Eleven,2-100-555-0111,9600,CM",
  };
  NetScenario scenario;
  if (makenlMode) {
    scenario.inputs["MAKENL.CTL"] = makenlControlWith(section);
    scenario.arguments = {"MAKENL", "2:100"};
  } else {
    scenario.inputs["NODELIST.123"] = nodelistWith(section);
    scenario.arguments = {"2:100"};
  }
  // The host line is stored as node 0. Nodes 2 and 6 start as Down: node 2's plain line brings it
  // back up, while node 6 is still listed Down and gets no report line. Nodes 5 and 8 have no line
  // in the section, so they are the ones removed.
  scenario.dataBefore = joined({
      recordBytes(NodeStatus::Listed, 0, "Ann Host", "Alpha Town"),
      recordBytes(NodeStatus::Listed, 1, "Bob One", "Beta Bay"),
      recordBytes(NodeStatus::Down, 2, "Cid Two", "Gamma Glen"),
      recordBytes(NodeStatus::Listed, 3, "Dot Three", "Delta Dale"),
      recordBytes(NodeStatus::Listed, 4, "Eve Four", "Epsilon"),
      recordBytes(NodeStatus::Listed, 5, "Fay Five", "Zeta Zone"),
      recordBytes(NodeStatus::Down, 6, "Gus Six", "Eta End"),
      recordBytes(NodeStatus::Listed, 7, "Hal Seven", "Theta Town"),
      recordBytes(NodeStatus::Listed, 8, "Ivy Eight", "Iota Isle"),
      recordBytes(NodeStatus::Listed, 9, "Jon Nine", "Kappa Key"),
  });
  // Two nodes go and two come, so there are ten records before and after, and the size alone
  // cannot tell the two files apart. Hold (node 4) and Pvt (node 9) are kept as Listed, and so is
  // the new node 11, although its line says Down.
  scenario.dataAfter = joined({
      recordBytes(NodeStatus::Listed, 0, "Ann Host", "Alpha Town"),
      recordBytes(NodeStatus::Down, 1, "Bob One", "Beta Bay"),
      recordBytes(NodeStatus::Listed, 2, "Cid Two", "Gamma Glen"),
      recordBytes(NodeStatus::Listed, 3, "Dot Newname", "Delta Dale"),
      recordBytes(NodeStatus::Listed, 4, "Eve Four", "Epsilon New"),
      recordBytes(NodeStatus::Down, 6, "Gus Six", "Eta End"),
      recordBytes(NodeStatus::Down, 7, "Hal Renamed", "Theta Town"),
      recordBytes(NodeStatus::Listed, 9, "Jon Nine", "Kappa Key"),
      recordBytes(NodeStatus::Listed, 10, "Kim Ten", "Lambda Lake"),
      recordBytes(NodeStatus::Listed, 11, "Lou Eleven", "Mu Moor"),
  });
  scenario.reportHead = reportHeaderLines("2", "100");
  // Lines for nodes found in the section come first, then those that disappeared, then the
  // deletions. Node 7 has two lines: the DOWN line still shows the old sysop, the next one the
  // new. Node 4's new town is printed at full field width: "Epsilon New" has 11 characters, and 25
  // spaces make 36.
  scenario.reportLines = {
      "100/1 Bob One, Beta Bay marked DOWN",
      "100/2 Cid Two, Gamma Glen was down, now back up",
      "100/3 Dot Newname, Delta Dale sysop name has changed from Dot Three",
      "100/10 Kim Ten, Lambda Lake is a new node.",
      "100/4 Eve Four town has changed from Epsilon to Epsilon New" + std::string(25, ' '),
      "100/7 Hal Seven, Theta Town marked DOWN",
      "100/7 Hal Renamed, Theta Town sysop name has changed from Hal Seven",
      "100/11 Lou Eleven, Mu Moor is a new node.",
      "100/5 Fay Five, Zeta Zone has disappeared.",
      "100/8 Ivy Eight, Iota Isle has disappeared.",
      "100/5 Fay Five, Zeta Zone has been deleted from nodelist",
      "100/8 Ivy Eight, Iota Isle has been deleted from nodelist",
  };
  scenario.reportBefore = "LIST OF CHANGES TO ZONE 2 NET 100 of last week\r\n";
  // These strings must be spelled as placeName prints them; a first build names two other places.
  scenario.reportPlace = "finishReport";
  scenario.copyPlace = "compactDataFile";
  // Node 5 comes back, and node 11 is no longer down.
  std::vector<std::string> later = section;
  later.push_back(",5,Zeta_Point,Zeta_Zone,Fay_Five,2-100-555-0105,9600,CM");
  // Index 9 counts the section's lines with the host as 0, so it is node 11; a line inserted above
  // it would shift the index. Node 5, appended before this, stands at index 10.
  later[9] = ",11,Moor_Gate,Mu_Moor,Lou_Eleven,2-100-555-0111,9600,CM";
  if (makenlMode) {
    scenario.laterInputs["MAKENL.CTL"] = makenlControlWith(later);
  } else {
    scenario.laterInputs["NODELIST.123"] = nodelistWith(later);
  }
  return scenario;
}

// The data file, report and backup from before the run stay unset, so placeScenario creates none
// of them.
NetScenario firstBuildScenario(bool makenlMode) {
  NetScenario scenario;
  std::vector<std::string> section = {
      "Host,100,Net_100_Hub,Alpha_Town,Ann_Host,2-100-555-0100,9600,CM,XA",
      ",1,Bay_Point,Beta_Bay,Bob_One,2-100-555-0101,9600,CM",
      "Down,2,Glen_BBS,Gamma_Glen,Cid_Two,2-100-555-0102,9600,CM",
      ",3,Dale_Line,Delta_Dale,Dot_Three,2-100-555-0103,9600,CM",
      "Hold,4,Old_Site,Epsilon,Eve_Four,2-100-555-0104,9600,CM",
      ",5,Zone_Point,Zeta_Zone,Fay_Five,2-100-555-0105,9600,CM",
  };
  // Node 3 goes, and node 2 is up again.
  std::vector<std::string> later = section;
  // Index 3 is node 3. Erasing it leaves the lines above in place, so index 2 below is still node
  // 2.
  later.erase(later.begin() + 3);
  later[2] = ",2,Glen_BBS,Gamma_Glen,Cid_Two,2-100-555-0102,9600,CM";
  if (makenlMode) {
    scenario.inputs["MAKENL.CTL"] = makenlControlWith(section);
    scenario.laterInputs["MAKENL.CTL"] = makenlControlWith(later);
    scenario.arguments = {"MAKENL", "2:100"};
  } else {
    scenario.inputs["NODELIST.045"] = nodelistWith(section);
    scenario.laterInputs["NODELIST.045"] = nodelistWith(later);
    scenario.arguments = {"2:100"};
  }
  using enum NodeStatus;
  const std::vector<std::pair<NodeStatus, std::vector<std::string>>> nodes = {
      {Listed, {"0", "Ann Host", "Alpha Town"}}, {Listed, {"1", "Bob One", "Beta Bay"}},
      {Down, {"2", "Cid Two", "Gamma Glen"}},    {Listed, {"3", "Dot Three", "Delta Dale"}},
      {Listed, {"4", "Eve Four", "Epsilon"}},    {Listed, {"5", "Fay Five", "Zeta Zone"}},
  };
  // One table gives both the records and the report lines, in the same order. The status goes only
  // into the record: node 2, which is down, is reported as added like the others.
  for (const auto& [status, texts] : nodes) {
    scenario.dataAfter +=
        recordBytes(status, static_cast<std::int16_t>(std::stoi(texts[0])), texts[1], texts[2]);
    scenario.reportLines.push_back("100/" + texts[0] + " " + texts[1] + ", " + texts[2] +
                                   " added to database");
  }
  scenario.reportPlace = "finishRun";
  scenario.copyPlace = "buildDatabase";
  scenario.firstBuild = true;
  return scenario;
}

// An unset optional means no file, while one holding an empty string would create an empty file.
// Nothing is removed first, so the directory should be a fresh one.
void placeScenario(const NetScenario& scenario, const ScratchDir& directory) {
  for (const auto& [name, bytes] : scenario.inputs) writeBytes(directory.file(name), bytes);
  if (scenario.dataBefore) writeBytes(directory.file("netdelt.dat"), *scenario.dataBefore);
  if (scenario.reportBefore) writeBytes(directory.file("netdelt.txt"), *scenario.reportBefore);
  if (scenario.backupBefore) writeBytes(directory.file("netdelt.dat.bak"), *scenario.backupBefore);
}

NetScenario withoutHardLinks(NetScenario scenario) {
  // Replaces the whole list of faults. placeScenario does not act on it: a test must pass the
  // faults on when it starts the program.
  scenario.faults = {{"linkat", "error=EPERM"}};
  return scenario;
}

NetScenario withBackupInPlace(NetScenario scenario) {
  // These names occur in no other data file here, so the old backup can be told from a new one.
  scenario.backupBefore = recordBytes(NodeStatus::Listed, 0, "Old Host", "Old Town") +
                          recordBytes(NodeStatus::Down, 9, "Old Nine", "Old Town");
  return scenario;
}

void placeLaterEdition(const NetScenario& scenario, const ScratchDir& directory) {
  // The old inputs are removed by name before the new ones are written, so an edition under
  // another file name would not leave two nodelists. The data file, report and backup stay as the
  // run left them.
  for (const auto& input : scenario.inputs) std::remove(directory.file(input.first).c_str());
  for (const auto& [name, bytes] : scenario.laterInputs) writeBytes(directory.file(name), bytes);
}

std::string reportWith(const NetScenario& scenario, std::size_t lines) {
  // The clamp keeps the end iterator inside the vector: asking for 99 of 12 lines gives all 12,
  // and 0 gives none.
  std::vector<std::string> kept(scenario.reportLines.begin(),
                                scenario.reportLines.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                   lines, scenario.reportLines.size())));
  return scenario.reportHead + crlf(kept);
}

std::string describeRecords(const std::string& data) {
  std::string text = std::to_string(data.size()) + " bytes\n";
  // A record is 75 bytes: status at 0, number at 1 and 2, sysop from 3 and town from 39, 36 bytes
  // each. Only whole records are read, so 160 bytes give two records and a piece of 10.
  for (std::size_t offset = 0; offset + 75 <= data.size(); offset += 75) {
    // The low byte comes first. Without the unsigned casts a byte of 0x80 or more would spread its
    // sign over the other one; the outer cast then restores the number's own sign, so FF FF reads
    // as -1.
    int number = static_cast<std::int16_t>(static_cast<unsigned char>(data[offset + 1]) |
                                           (static_cast<unsigned char>(data[offset + 2]) << 8));
    text += "  #" + std::to_string(offset / 75 + 1) + " status " +
            std::to_string(static_cast<unsigned char>(data[offset])) + " node " + std::to_string(number) +
            " '" + data.substr(offset + 3, 36) + "' '" + data.substr(offset + 39, 36) + "'\n";
  }
  if (data.size() % 75 != 0) text += "  and a piece of " + std::to_string(data.size() % 75) + " bytes\n";
  return text;
}
