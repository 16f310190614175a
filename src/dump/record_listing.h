// The listing's lines: the column names, then one line per record of the data file.
#ifndef NETDELT_DUMP_RECORD_LISTING_H_
#define NETDELT_DUMP_RECORD_LISTING_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "database/node_record.h"

enum class ListingFormat { Tsv, Csv };

struct ListingStyle {
  ListingFormat format = ListingFormat::Tsv;
  bool raw = false;  // the name bytes as stored, not converted from code page 437 to UTF-8
};

// The first line: record, node, status, sysop, town, LF included.
std::string listingHeader(ListingFormat format);

// The word for a status byte: Listed, Down or Removed, any other byte as its number.
std::string statusText(std::uint8_t status);

// Appends the line of record `recordNumber` (counted from 1), LF included.
void appendRecordLine(std::string& out, std::size_t recordNumber, const NodeRecord& record,
                      const ListingStyle& style);

#endif  // NETDELT_DUMP_RECORD_LISTING_H_
