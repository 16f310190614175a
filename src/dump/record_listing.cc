#include "dump/record_listing.h"

#include "dump/cp437.h"
#include "dump/field_encoding.h"

namespace {

char separator(ListingFormat format) { return format == ListingFormat::Csv ? ',' : '\t'; }

void appendField(std::string& out, std::string_view text, ListingFormat format) {
  if (format == ListingFormat::Csv) {
    appendCsvField(out, text);
  } else {
    appendTsvField(out, text);
  }
}

// A sysop or town: trimmed as the report trims it, converted unless raw bytes are wanted. The
// escapes and quotes go on after the conversion, which is safe because no byte of a UTF-8
// sequence for a character above 127 is an ASCII byte.
void appendName(std::string& out, const TextField& field, const ListingStyle& style) {
  std::string_view stored = fieldView(field);
  if (style.raw) {
    appendField(out, stored, style.format);
    return;
  }
  std::string converted;
  appendCp437AsUtf8(converted, stored);
  appendField(out, converted, style.format);
}

}  // namespace

std::string listingHeader(ListingFormat format) {
  return format == ListingFormat::Csv ? "record,node,status,sysop,town\n"
                                      : "record\tnode\tstatus\tsysop\ttown\n";
}

std::string statusText(std::uint8_t status) {
  switch (status) {
    case static_cast<std::uint8_t>(NodeStatus::Listed):
      return "Listed";
    case static_cast<std::uint8_t>(NodeStatus::Down):
      return "Down";
    case static_cast<std::uint8_t>(NodeStatus::Removed):
      return "Removed";
    default:
      return std::to_string(status);
  }
}

void appendRecordLine(std::string& out, std::size_t recordNumber, const NodeRecord& record,
                      const ListingStyle& style) {
  const char between = separator(style.format);
  out += std::to_string(recordNumber);
  out.push_back(between);
  out += std::to_string(record.nodeNumber);
  out.push_back(between);
  out += statusText(record.status);
  out.push_back(between);
  appendName(out, record.sysop, style);
  out.push_back(between);
  appendName(out, record.town, style);
  out.push_back('\n');
}
