// Code page 437, the character set of the names in DOS-era nodelists, shown as UTF-8.
#ifndef NETDELT_DUMP_CP437_H_
#define NETDELT_DUMP_CP437_H_

#include <string>
#include <string_view>

// The Unicode character a code page 437 byte stands for. Bytes below 128 are ASCII and stand
// for themselves, control bytes included: they are kept as bytes, not drawn as the DOS glyphs.
char32_t cp437ToUnicode(unsigned char byte);

// Appends `code` to `out` in UTF-8.
void appendUtf8(std::string& out, char32_t code);

// Appends the code page 437 text `bytes` to `out` in UTF-8.
void appendCp437AsUtf8(std::string& out, std::string_view bytes);

#endif  // NETDELT_DUMP_CP437_H_
