#include "nodelist/source_kind.h"

#include "nodelist/nodelist_reader.h"

// The longest mark, LHA's, ends at the fifth byte: the bytes a line source keeps hold it.
static_assert(kFirstBytesKept >= 5);

SourceKind sourceKindOfHead(std::string_view head) {
  auto startsWith = [head](std::string_view magic, std::size_t at = 0) {
    return head.size() >= at + magic.size() && head.substr(at, magic.size()) == magic;
  };
  if (startsWith("PK\x03\x04")) return SourceKind::Zip;
  if (startsWith("Rar!")) return SourceKind::Rar;
  if (startsWith("7z\xbc\xaf\x27\x1c")) return SourceKind::SevenZip;
  if (startsWith("\x1f\x8b")) return SourceKind::Gzip;
  if (startsWith("\x60\xea")) return SourceKind::Arj;
  if (startsWith("-lh", 2)) return SourceKind::Lha;
  // ARC's header byte, then a method from 1 to 20.
  if (head.size() > 1 && head[0] == 0x1a && head[1] >= 1 && head[1] <= 20) return SourceKind::Arc;
  return SourceKind::Text;
}
