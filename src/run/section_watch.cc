/*
 * Compares what the reader holds with the net asked for at three points of the section, and words
 * each disagreement as a kept warning.
 */
#include "run/section_watch.h"

#include <optional>

#include "nodelist/check_number.h"
#include "run/error_explanation.h"
#include "run/warnings.h"

namespace {

std::string netText(const RunSettings& settings) { return settings.zone + ":" + settings.net; }

}  // namespace

void checkMakenlHost(const SectionWatch& watch, const NodelistReader& reader) {
  std::string_view line = lineInHand(reader);
  std::size_t first = line.find(',');
  // For "Host,123,Net_123" the commas are at 4 and 8, so three characters, "123", are taken;
  // without a second comma, the rest of the line.
  std::size_t second = line.find(',', first + 1);
  std::string hostNet(line.substr(first + 1, second == std::string_view::npos ? second : second - first - 1));
  if (hostNet == watch.settings.net) return;
  warn("the Host line of " + watch.sourceName + " is net " + hostNet + "'s, not net " + watch.settings.net +
       "'s of " + netText(watch.settings) + ": its nodes are read as net " + watch.settings.net + "'s");
}

[[gnu::cold]] void watchStrayLine(SectionWatch& watch, const NodelistReader& reader) {
  // Once the reader has ended the section, nothing is told and the flag stays unset.
  if (watch.strayLineSeen || reader.endedAtFileEnd || reader.endedBeforeNextNet) return;
  std::string_view line = lineInHand(reader);
  watch.strayLineSeen = true;
  const std::string& net = watch.settings.net;
  // In MAKENL mode the reader is on the converted copy, so its line number would not fit the file
  // named here.
  std::string where = watch.settings.makenlMode
                          ? "a line of " + watch.sourceName
                          : "line " + std::to_string(reader.lineNumber) + " of " + watch.sourceName;
  warn(where + ", inside net " + netText(watch.settings) + ", begins another net or region (" + quotedLine(line) +
       "): no \";\" line ends net " + net + " before it, so its nodes are read as net " + net + "'s");
}

void finishSection(const SectionWatch& watch, NodelistReader& reader) {
  std::optional<CheckNumberMismatch> mismatch = checkNumberMismatch(reader, Place::FinishSection);
  // An empty result leaves nothing to tell.
  if (!mismatch) return;
  warn(watch.sourceName + " says its check number is " + mismatch->stated + ", its lines give " + mismatch->computed +
       ": it may be cut short or changed");
}
