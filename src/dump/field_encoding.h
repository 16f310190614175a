// How one field's text is written into a tab-separated or a comma-separated line.
#ifndef NETDELT_DUMP_FIELD_ENCODING_H_
#define NETDELT_DUMP_FIELD_ENCODING_H_

#include <string>
#include <string_view>

// Appends `text` as a tab-separated field: TAB, CR and LF become \t, \r and \n, and a backslash
// is doubled, so that every record stays on one line and the text can be read back exactly.
void appendTsvField(std::string& out, std::string_view text);

// Appends `text` as a CSV field (RFC 4180): in double quotes, its quotes doubled, when it holds
// a comma, a quote, CR or LF; as it is otherwise.
void appendCsvField(std::string& out, std::string_view text);

#endif  // NETDELT_DUMP_FIELD_ENCODING_H_
