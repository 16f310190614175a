// Entry splitting and number reading on one hostile line. Error 5 (missing commas) and error 6
// (a number out of range) are the only stops allowed; everything taken out of the line must
// match what the line's fields say when split by hand.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_error.h"
#include "database/node_record.h"
#include "fuzz_support.h"
#include "nodelist/entry.h"
#include "nodelist/number_text.h"
#include "platform/error_numbers.h"

namespace {

std::vector<std::string_view> splitAtCommas(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    std::size_t comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

TextField expectedName(std::string_view field) {
  TextField name;
  name.fill(' ');
  for (std::size_t i = 0; i < std::min(field.size(), TextFieldWidth); ++i) name[i] = field[i] == '_' ? ' ' : field[i];
  return name;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char asciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// The first four characters as a keyword, ASCII letters in either case.
EntryKind expectedKind(std::string_view line) {
  std::string keyword(line.substr(0, 4));
  for (char& c : keyword) c = asciiUpper(c);
  if (keyword == "HOST") return EntryKind::Host;
  if (keyword == "DOWN") return EntryKind::Down;
  return EntryKind::Other;
}

// The value a decimal without exponent ("  -12.50xyz") must read as, worked out with plain
// integers: nullopt when the text is not of that form or its whole part has too many digits to
// say simply; false in `inRange` when the rounded value leaves the signed 32-bit range.
std::optional<std::int64_t> plainDecimalValue(std::string_view text, bool& inRange) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string whole, fraction;
  for (; i < text.size() && isDigit(text[i]); ++i) whole += text[i];
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && isDigit(text[i]); ++i) fraction += text[i];
  }
  // Left to the other checks: an exponent, and a text that may be an "&" integer.
  if (i < text.size() && std::string_view("EeDd").find(text[i]) != std::string_view::npos) return std::nullopt;
  if (whole.empty() && fraction.empty() && i < text.size() && text[i] == '&') return std::nullopt;
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.size() > 15) {
    inRange = false;
    return 0;
  }
  std::int64_t value = 0;
  for (char c : whole) value = value * 10 + (c - '0');
  int firstDropped = fraction.empty() ? 0 : fraction[0] - '0';
  bool restNonZero = fraction.size() > 1 && fraction.find_first_not_of('0', 1) != std::string::npos;
  if (firstDropped > 5 || (firstDropped == 5 && (restNonZero || value % 2 == 1))) ++value;
  if (negative) value = -value;
  inRange = value >= INT32_MIN && value <= INT32_MAX;
  return value;
}

// The value of an "&" integer ("&H1f", "&B101", "&O17", "&Q17", "&17") after leading blanks,
// or nullopt for any other text; false in `inRange` above 2147483647.
std::optional<std::int64_t> basedValue(std::string_view text, bool& inRange) {
  std::size_t i = text.find_first_not_of(std::string_view(" \t\n"));
  if (i == std::string_view::npos || text[i] != '&') return std::nullopt;
  ++i;
  int base = 8;
  if (i < text.size()) {
    char letter = asciiUpper(text[i]);
    if (letter == 'H') base = 16, ++i;
    else if (letter == 'B') base = 2, ++i;
    else if (letter == 'O' || letter == 'Q') ++i;
  }
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    char c = asciiUpper(text[i]);
    int digit = isDigit(c) ? c - '0' : (c >= 'A' && c <= 'Z') ? c - 'A' + 10 : 99;
    if (digit >= base) break;
    value = std::min<std::int64_t>(value * base + digit, std::int64_t{1} << 40);
  }
  inRange = value <= INT32_MAX;
  return value;
}

void checkNumber(std::string_view text, const std::uint8_t* data, std::size_t size) {
  std::int32_t value = 12345;
  bool read = readWholeNumber(text, value);
  std::int32_t again = 54321;
  FUZZ_CHECK(readWholeNumber(text, again) == read, data, size);
  if (read) FUZZ_CHECK(again == value, data, size);
  bool inRange = false;
  if (std::optional<std::int64_t> expected = plainDecimalValue(text, inRange)) {
    FUZZ_CHECK(read == inRange, data, size);
    if (read) FUZZ_CHECK(value == *expected, data, size);
  }
  if (std::optional<std::int64_t> expected = basedValue(text, inRange)) {
    FUZZ_CHECK(read == inRange, data, size);
    if (read) FUZZ_CHECK(value == *expected, data, size);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view line(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> fields = splitAtCommas(line);
  std::size_t commas = fields.size() - 1;
  EntryKind kind = entryKindOf(line);
  FUZZ_CHECK(kind == expectedKind(line), data, size);

  checkNumber(line, data, size);
  if (fields.size() > 1) checkNumber(fields[1], data, size);

  // The line split once, as the runs split it; the head and the names each asked for.
  const EntrySplit split = splitEntry(line);
  std::optional<EntryHead> head;
  try {
    head = entryHead(split);
  } catch (const FatalError& error) {
    FUZZ_CHECK(kind != EntryKind::Host, data, size);
    if (commas < 2) {
      FUZZ_CHECK(error.number == errors::MissingField, data, size);
    } else {
      FUZZ_CHECK(error.number == errors::NumberOutOfRange, data, size);
      std::int32_t ignored = 0;
      FUZZ_CHECK(!readWholeNumber(fields[1], ignored), data, size);
    }
  }
  if (head) {
    FUZZ_CHECK(head->kind == kind, data, size);
    if (kind == EntryKind::Host) {
      FUZZ_CHECK(head->nodeText == "0" && head->nodeNumber == 0, data, size);
    } else {
      FUZZ_CHECK(commas >= 2 && head->nodeText == fields[1], data, size);
      std::int32_t value = 0;
      FUZZ_CHECK(readWholeNumber(fields[1], value) && value == head->nodeNumber, data, size);
    }
  }

  // The same line split where it lies in a read buffer, ended by a CR LF, with line ends and
  // commas after it: the split the runs use must agree with the one above.
  if (line.find_first_of("\r\n") == std::string_view::npos) {
    std::string buffer = std::string(line) + "\r\n" + std::string(kEntryScanReach, ',');
    EntrySplit inBuffer;
    const std::size_t taken = splitEntryInBuffer(buffer.data(), buffer.data() + size + 2, inBuffer);
    FUZZ_CHECK(taken == size + 2 && inBuffer.line == line && inBuffer.head == split.head, data, size);
    FUZZ_CHECK(inBuffer.kind == split.kind && inBuffer.commas == split.commas, data, size);
    for (int k = 0; k < split.commas; ++k) FUZZ_CHECK(inBuffer.comma[k] == split.comma[k], data, size);
    FUZZ_CHECK(inBuffer.numberRead == split.numberRead, data, size);
    FUZZ_CHECK(!split.numberRead || inBuffer.nodeNumber == split.nodeNumber, data, size);
  }

  std::optional<EntryNames> names;
  try {
    names = entryNames(split);
  } catch (const FatalError& error) {
    FUZZ_CHECK(error.number == errors::MissingField && commas < 5, data, size);
  }
  if (names) {
    FUZZ_CHECK(commas >= 5, data, size);
    TextField town = fitName(names->town), sysop = fitName(names->sysop);
    FUZZ_CHECK(town == expectedName(fields[3]), data, size);
    FUZZ_CHECK(sysop == expectedName(fields[4]), data, size);
    for (const TextField* field : {&town, &sysop}) {
      FUZZ_CHECK(field->size() == 36, data, size);
      FUZZ_CHECK(std::find(field->begin(), field->end(), '_') == field->end(), data, size);
    }
    // A comparison run compares a name with a record's without fitting it: the answer must be
    // the fitted fields' own.
    FUZZ_CHECK(fitsName(names->town, fieldView(town)), data, size);
    FUZZ_CHECK(fitsName(names->town, fieldView(sysop)) == (town == sysop), data, size);
    FUZZ_CHECK(fitsName(names->sysop, fieldView(town)) == (sysop == town), data, size);
  }

  return 0;
}
