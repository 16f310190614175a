/*
 * Builds the net's lines, records, editions and reports from shared pieces, so what goes into a
 * run and what is expected of it agree. The constants are initialised from the top down at program
 * start: one made from others, or through nodelist(), must stand below all it uses, or it would
 * read strings not yet constructed.
 */
#include "robustness/small_net.h"

#include "support/nodelist_text.h"
#include "support/run_program.h"
#include "support/scratch.h"

const std::string kZone = "Zone,2,Zone_Two,Middle,Zack_Zoner,2-200-555-0000,9600,CM";
const std::string kHost = "Host,100,Net_100_Hub,Alpha_Town,Ann_Host,2-100-555-0100,9600,CM";
const std::string kNode1 = ",1,Bay_Point,Beta_Bay,Bob_One,2-100-555-0101,9600,CM";
const std::string kNode2 = ",2,Glen_BBS,Gamma_Glen,Cid_Two,2-100-555-0102,9600,CM";
const std::string kDown1 = "Down,1,Bay_Point,Beta_Bay,Bob_One,2-100-555-0101,9600,CM";

const std::string kHostRecord = recordBytes(NodeStatus::Listed, 0, "Ann Host", "Alpha Town");
const std::string kNode1Record = recordBytes(NodeStatus::Listed, 1, "Bob One", "Beta Bay");
const std::string kDown1Record = recordBytes(NodeStatus::Down, 1, "Bob One", "Beta Bay");
const std::string kNode2Record = recordBytes(NodeStatus::Listed, 2, "Cid Two", "Gamma Glen");
// Records stand in the order of the nodelist lines: Host, node 1, node 2.
const std::string kStored = kHostRecord + kNode1Record + kNode2Record;

const std::string kHostAdded = "100/0 Ann Host, Alpha Town added to database";
const std::string kNode1Added = "100/1 Bob One, Beta Bay added to database";
const std::string kNode2Added = "100/2 Cid Two, Gamma Glen added to database";
const std::string kNode1MarkedDown = "100/1 Bob One, Beta Bay marked DOWN";

std::string nodelist(const std::vector<std::string>& section, bool ended) {
  std::vector<std::string> lines = {";A Invented nodelist", kZone, kHost};
  lines.insert(lines.end(), section.begin(), section.end());
  if (ended) lines.push_back(";");
  return crlf(lines);
}

const std::string kDown1Edition = nodelist({kDown1});
// Node 1 keeps its place with its status changed to Down; node 2, absent from the edition, loses
// its record.
const std::string kDown1DataAfter = kHostRecord + kDown1Record;
const std::string kDown1Report =
    reportHeaderLines("2", "100") + crlf({kNode1MarkedDown, "100/2 Cid Two, Gamma Glen has disappeared.",
                                          "100/2 Cid Two, Gamma Glen has been deleted from nodelist"});

std::vector<std::string> consoleUpToReport(bool firstBuild) {
  std::vector<std::string> lines = {"Processing nodelist . . .", "Reading nodelist NODELIST.001 . . .",
                                    "Reading datafile NETDELT.DAT", "Writing file NETDELT.TXT"};
  // The data file's line comes last, after the report's name.
  if (firstBuild) lines.push_back("Creating new data file");
  return lines;
}

std::string console(const std::vector<std::string>& lines) { return bannerText() + crlf(lines); }
