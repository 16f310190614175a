#include "nodelist/entry.h"

#include "base/fatal_error.h"
#include "base/upper_case.h"
#include "nodelist/number_text.h"
#include "platform/error_numbers.h"

namespace {

// The text before `rest`'s first comma, with `rest` moved past that comma; error 5 without one.
std::string_view takeField(std::string_view& rest) {
  std::size_t comma = rest.find(',');
  if (comma == std::string_view::npos) fatalError(errors::MissingField, "parseEntryNames");
  std::string_view field = rest.substr(0, comma);
  rest.remove_prefix(comma + 1);
  return field;
}

}  // namespace

EntryKind entryKindOf(std::string_view line) {
  if (line.size() < 4) return EntryKind::Other;
  char keyword[4];
  for (int k = 0; k < 4; ++k) keyword[k] = static_cast<char>(upperCaseByte(static_cast<unsigned char>(line[k])));
  std::string_view word(keyword, 4);
  if (word == "HOST") return EntryKind::Host;
  if (word == "DOWN") return EntryKind::Down;
  return EntryKind::Other;
}

EntryHead parseEntryHead(std::string_view line) {
  EntryHead head;
  head.kind = entryKindOf(line);
  if (head.kind == EntryKind::Host) {
    head.nodeText.assign(1, '0');
    return head;
  }
  std::size_t first = line.find(',');
  std::size_t second = first == std::string_view::npos ? first : line.find(',', first + 1);
  if (second == std::string_view::npos) fatalError(errors::MissingField, "parseEntryHead");
  head.nodeText = std::string(line.substr(first + 1, second - first - 1));
  if (!readWholeNumber(head.nodeText, head.nodeNumber)) fatalError(errors::NumberOutOfRange, "parseEntryHead");
  return head;
}

EntryNames parseEntryNames(std::string_view line) {
  std::string_view rest = line;
  for (int skip = 0; skip < 3; ++skip) {
    std::size_t comma = rest.find(',');
    if (comma != std::string_view::npos) rest.remove_prefix(comma + 1);
  }
  EntryNames names;
  names.town = takeField(rest);
  names.sysop = takeField(rest);
  return names;
}

NodelistEntry parseEntry(std::string_view line) {
  EntryHead head = parseEntryHead(line);
  EntryNames names = parseEntryNames(line);
  NodelistEntry entry;
  entry.kind = head.kind;
  entry.nodeText = std::move(head.nodeText);
  entry.nodeNumber = head.nodeNumber;
  entry.town = names.town;
  entry.sysop = names.sysop;
  return entry;
}
