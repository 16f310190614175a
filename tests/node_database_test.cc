// The record format, the text fields and the node index.
#include <gtest/gtest.h>

#include <cstring>

#include <random>
#include <string>
#include <vector>

#include "base/fatal_error.h"
#include "database/data_file.h"
#include "database/new_data_file.h"
#include "database/node_index.h"
#include "database/record_store.h"
#include "support/expect_stop.h"
#include "support/nodelist_text.h"
#include "support/scratch.h"

namespace {

// A record's 75 bytes as the data file lays them out (status, node number low byte first, sysop,
// town), put together here as the model the store's bytes are held to.
std::string modelBytes(const NodeRecord& record) {
  const auto number = static_cast<std::uint16_t>(record.nodeNumber);
  std::string bytes = {static_cast<char>(record.status), static_cast<char>(number & 0xFF),
                       static_cast<char>(number >> 8)};
  bytes.append(record.sysop.data(), record.sysop.size());
  bytes.append(record.town.data(), record.town.size());
  return bytes;
}

TEST(NodeRecord, LaysOutSeventyFiveLittleEndianBytes) {
  NodeRecord record;
  record.status = 2;
  record.nodeNumber = -2;
  record.sysop = fitField("Ann Harrow");
  record.town = fitField(std::string(40, 'T'));
  const std::string bytes = recordBytes(NodeStatus::Down, -2, "Ann Harrow", std::string(36, 'T'));
  EXPECT_EQ(modelBytes(record), bytes);
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xFE);
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 0xFF);
  NodeRecord back = decodeRecord(reinterpret_cast<const unsigned char*>(bytes.data()));
  EXPECT_EQ(back.status, 2);
  EXPECT_EQ(back.nodeNumber, -2);
  EXPECT_EQ(back.sysop, record.sysop);
  EXPECT_EQ(back.town, record.town);
}

TEST(NodeRecord, FieldsAreFilledWithBlanksAndReadBackWithoutTrailingBlanks) {
  EXPECT_EQ(fieldView(fitField("")), "");
  EXPECT_EQ(fieldView(fitField("Glen Ridge")), "Glen Ridge");
  EXPECT_EQ(fieldView(fitField("  lead")), "  lead");
  EXPECT_EQ(fieldView(fitField(std::string(40, 'x'))), std::string(36, 'x'));
  // Only blanks are stripped, and only from the end. The two zero bytes in the last places
  // therefore shield the blanks before them: 4 letters, 30 blanks and 2 zeros all come back, 36
  // bytes in all.
  TextField nul = fitField("town");
  nul[34] = '\0';
  nul[35] = '\0';
  EXPECT_EQ(fieldView(nul), std::string("town") + std::string(30, ' ') + std::string(2, '\0'));
  TextField tab = fitField("town\t");
  EXPECT_EQ(fieldView(tab), "town\t");
}

// Texts of the letters that matter to a field (a letter, an underscore, a blank, a byte above
// 127) of the lengths that matter (short, about eight, about the field's 36).
// Bytes held as the data file's are, for the store to take.
FileBytes bytesOf(const std::string& file) {
  FileBytes bytes;
  bytes.copy.reset(new unsigned char[file.size()]);
  std::memcpy(bytes.copy.get(), file.data(), file.size());
  bytes.data = bytes.copy.get();
  bytes.size = file.size();
  return bytes;
}

std::vector<std::string> fieldTexts() {
  std::vector<std::string> texts = {"", "a", "_", " ", "a_", "a ", "_a", " a", "__", "a_b", "a b"};
  std::mt19937 random(7);
  const std::string letters = "ab_ \x84";
  for (std::size_t length : {3u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 32u, 33u, 35u, 36u, 37u, 44u}) {
    for (int k = 0; k < 12; ++k) {
      std::string text;
      for (std::size_t c = 0; c < length; ++c) text += letters[random() % letters.size()];
      texts.push_back(text);
    }
  }
  return texts;
}

TEST(NodeRecord, FitsNameAgreesWithFittingTheName) {
  const std::vector<std::string> texts = fieldTexts();
  for (const std::string& named : texts) {
    const TextField field = fitName(named);
    const std::string name(fieldView(field));
    // The fast forms of fitting a name and measuring it in its field.
    for (const char* slack : {"____________________________________", "abababababababababababababababababab"}) {
      const std::string padded = named + slack;
      for (bool readPast : {false, true}) {
        std::size_t length = 99;
        EXPECT_EQ(fitMeasuredName(std::string_view(padded.data(), named.size()), readPast, length), field)
            << "text \"" << named << "\"";
        EXPECT_EQ(length, name.size()) << "text \"" << named << "\"";
        // Fitted where a store keeps it: the name, whatever follows it.
        char into[TextFieldWidth];
        EXPECT_EQ(fitNameInto(std::string_view(padded.data(), named.size()), readPast, into), name.size());
        EXPECT_EQ(std::string(into, name.size()), name) << "text \"" << named << "\"";
      }
    }
    EXPECT_EQ(nameLength(field), name.size()) << "text \"" << named << "\"";
    // The fast form reads 36 bytes of each: the name's field, and the text followed by bytes
    // that would match a name running on (blanks, underscores, letters).
    const std::string_view stored = fieldView(field);
    for (const std::string& text : texts) {
      const bool fits = fitName(text) == field;
      EXPECT_EQ(fitsName(text, name), fits) << "text \"" << text << "\", name \"" << name << "\"";
      for (const char* slack : {"____________________________________", "                                    ",
                                "abababababababababababababababababab"}) {
        const std::string padded = text + slack;
        EXPECT_EQ(fitsNameWithSlack(std::string_view(padded.data(), text.size()), stored), fits)
            << "text \"" << text << "\", name \"" << name << "\", slack '" << slack[0] << "'";
      }
    }
  }
}

// The comparison eight bytes at a time reads a byte as an underscore by all eight of its bits:
// 0xDF (an underscore's low seven bits and the high bit) and 0xA0 (a blank's) are names' bytes of
// their own, wherever they stand in a name of eight bytes or more.
TEST(NodeRecord, FitsNameTellsUnderscoresFromBytesThatShareTheirLowBits) {
  for (std::size_t length : {8u, 9u, 16u, 17u, 36u}) {
    for (std::size_t at = 1; at + 1 < length; ++at) {
      for (char byte : {'\xdf', '\xa0', '\x5f'}) {
        std::string text(length, 'a');
        text[at] = byte;
        std::string blank = text, same = text;
        blank[at] = ' ';
        SCOPED_TRACE("byte " + std::to_string(static_cast<unsigned char>(byte)) + " at " + std::to_string(at) +
                     " of " + std::to_string(length));
        EXPECT_EQ(fitsName(text, blank), byte == '_');
        EXPECT_EQ(fitsName(text, same), byte != '_');
        // The same many bytes at a time: the text and the name are of one length.
        const std::string padded = text + std::string(TextFieldWidth, 'a');
        const std::string_view slackText(padded.data(), text.size());
        const std::string blankRoom = blank + std::string(TextFieldWidth, 'b');
        const std::string sameRoom = same + std::string(TextFieldWidth, 'b');
        EXPECT_EQ(fitsNameWithSlack(slackText, std::string_view(blankRoom.data(), blank.size())), byte == '_');
        EXPECT_EQ(fitsNameWithSlack(slackText, std::string_view(sameRoom.data(), same.size())), byte != '_');
      }
    }
  }
}

// A name that differs from the text in one byte anywhere, the first and the last of a name of the
// field's whole 36 included, does not fit; the same name does.
TEST(NodeRecord, FitsNameWithSlackSeesEveryPlaceOfTheName) {
  for (std::size_t length : {1u, 15u, 16u, 17u, 20u, 31u, 32u, 33u, 35u, 36u}) {
    std::string name;
    for (std::size_t k = 0; k < length; ++k) name += static_cast<char>('a' + k % 26);
    const std::string room = name + std::string(TextFieldWidth, 'z');
    const std::string_view stored(room.data(), length);
    const std::string padded = name + std::string(TextFieldWidth, 'y');
    EXPECT_TRUE(fitsNameWithSlack(std::string_view(padded.data(), length), stored)) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string text = padded;
      text[at] = 'Z';
      EXPECT_FALSE(fitsNameWithSlack(std::string_view(text.data(), length), stored)) << length << " at " << at;
    }
  }
}

TEST(RecordStore, HoldsTheRecordsBytesThroughAppendsAndChanges) {
  // A model of the same records as NodeRecords; the store must give their bytes back. Room is
  // reserved for two records only, so that the names move while they are changed.
  std::vector<NodeRecord> model;
  RecordStore store;
  reserveRecords(store, 2);
  std::string file;
  for (std::int16_t number : {1, 2, 3}) {
    NodeRecord record;
    record.status = static_cast<std::uint8_t>(number == 2 ? NodeStatus::Down : NodeStatus::Listed);
    record.nodeNumber = number;
    record.sysop = fitField("Sysop " + std::to_string(number) + std::string(static_cast<std::size_t>(number) * 9, 'x'));
    record.town = fitField(number == 3 ? "" : "Town  with   blanks ");
    model.push_back(record);
    file += modelBytes(record);
  }
  // File records whose names are of every length up to the field's 36 and beyond, measured
  // where they lie (16 blanks follow the last record: room that a wide load past it may touch).
  const std::vector<std::string> named = fieldTexts();
  for (std::size_t k = 0; k < named.size(); ++k) {
    NodeRecord record;
    record.nodeNumber = static_cast<std::int16_t>(1000 + k);
    record.sysop = fitField(named[k]);
    record.town = fitField(named[named.size() - 1 - k]);
    model.push_back(record);
    file += modelBytes(record);
  }
  ASSERT_EQ(takeFileRecords(store, bytesOf(file), model.size()), model.size());
  const std::vector<std::string> texts = fieldTexts();
  for (std::size_t k = 0; k < texts.size(); ++k) {
    NodeRecord record;
    record.nodeNumber = static_cast<std::int16_t>(-static_cast<int>(k));
    record.sysop = fitName(texts[k]);
    record.town = fitName(texts[texts.size() - 1 - k]);
    model.push_back(record);
    appendRecord(store, record);
    const std::size_t changed = k % model.size();
    if (k % 2 == 0) {
      model[changed].sysop = fitName(texts[(k * 7) % texts.size()]);
      setSysop(store, changed, model[changed].sysop);
    } else {
      model[changed].town = fitName(texts[(k * 5) % texts.size()]);
      setTown(store, changed, model[changed].town);
    }
  }
  ASSERT_EQ(recordsIn(store), model.size());
  for (std::size_t r = 0; r < model.size(); ++r) {
    unsigned char bytes[RecordSize];
    encodeStoredRecord(store, r, bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), RecordSize),
              modelBytes(model[r]))
        << "record " << r;
    EXPECT_EQ(sysopOf(store, r), fieldView(model[r].sysop));
    EXPECT_EQ(townOf(store, r), fieldView(model[r].town));
  }
}

// A line's town and sysop compared with a file record's fields where they lie say "both fit"
// exactly where the name by name tests say so, for a line with slack after it (as one in the
// read buffer) and for one without; and say it for a line that writes the stored names as they
// are (blanks as underscores or not). The fields hold underscores and commas too, as another
// program's data file may.
TEST(RecordStore, NamesFitAFileRecordExactlyWhereEachNameFits) {
  std::vector<std::string> texts = fieldTexts();
  for (const char* comma : {",", "a,", ",a", "a,b", "Mill,brook"}) texts.push_back(comma);
  std::string file;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    NodeRecord record;
    record.sysop = fitField(texts[k]);
    record.town = fitField(texts[(k * 7 + 3) % texts.size()]);
    file += modelBytes(record);
  }
  RecordStore store;
  ASSERT_EQ(takeFileRecords(store, bytesOf(file), texts.size()), texts.size());
  // The fast test, with slack after the line's names (as a line in the read buffer has) and
  // without, against the name by name tests.
  auto expectFit = [&store](std::size_t r, const std::string& town, const std::string& sysop) {
    const std::string line = town + "," + sysop + std::string(64, '_');
    const std::string_view townText(line.data(), town.size());
    const std::string_view sysopText(line.data() + town.size() + 1, sysop.size());
    const bool fits = fitsName(town, townOf(store, r)) && fitsName(sysop, sysopOf(store, r));
    EXPECT_EQ(namesFitFileRecord(store, r, townText, sysopText, true), fits) << "\"" << town << "\", \"" << sysop << "\"";
    EXPECT_EQ(namesFitFileRecord(store, r, town, sysop, false), fits) << "\"" << town << "\", \"" << sysop << "\"";
    return fits;
  };
  auto underscored = [](std::string name) {
    for (char& c : name) c = c == ' ' ? '_' : c;
    return name;
  };
  for (std::size_t r = 0; r < texts.size(); ++r) {
    const std::string sysop(sysopOf(store, r)), town(townOf(store, r));
    SCOPED_TRACE("record " + std::to_string(r) + ": \"" + town + "\", \"" + sysop + "\"");
    // A line cannot write a name that holds an underscore: every other one fits as it is.
    const bool plain = sysop.find('_') == std::string::npos && town.find('_') == std::string::npos;
    EXPECT_EQ(expectFit(r, town, sysop), plain);
    EXPECT_EQ(expectFit(r, underscored(town) + "__", underscored(sysop) + " _"), plain);
    for (std::size_t t = 0; t < texts.size(); ++t) {
      for (const std::string& other : {texts[t], texts[(t * 5 + 1) % texts.size()], underscored(texts[t]) + "__"}) {
        expectFit(r, t % 2 == 0 ? other : town, t % 2 == 0 ? sysop : other);
      }
    }
    // One byte changed anywhere in either name's 36, the blanks after it included.
    for (std::size_t at = 0; at < 2 * TextFieldWidth; ++at) {
      std::string townText = town + std::string(40, ' '), sysopText = sysop + std::string(40, ' ');
      char& changed = at < TextFieldWidth ? townText[at] : sysopText[at - TextFieldWidth];
      changed = changed == 'Q' ? 'R' : 'Q';
      EXPECT_FALSE(expectFit(r, townText, sysopText)) << "at " << at;
    }
  }
}

// The new data file holds every record but the Removed ones, in order, each as the store gives
// it: the file's records in runs copied as they lie (with their statuses put in), among them
// records with new names, records Removed in between, and added records after them, across
// several 64 KB pieces.
TEST(NewDataFile, WritesEveryRecordButTheRemovedOnesAsTheStoreGivesThem) {
  std::string file;
  constexpr std::size_t kFileRecords = 3000;
  for (std::size_t k = 0; k < kFileRecords; ++k) {
    NodeRecord record;
    record.status = static_cast<std::uint8_t>(k % 11 == 0 ? NodeStatus::Down : NodeStatus::Listed);
    record.nodeNumber = static_cast<std::int16_t>(k);
    record.sysop = fitField("Sysop " + std::to_string(k));
    record.town = fitField(std::string(k % 37, 't'));
    file += modelBytes(record);
  }
  RecordStore store;
  ASSERT_EQ(takeFileRecords(store, bytesOf(file), kFileRecords), kFileRecords);
  reserveRecords(store, 500);
  for (std::size_t k = 0; k < kFileRecords; ++k) {
    if (k % 7 == 3) store.status[k] = static_cast<std::uint8_t>(NodeStatus::Removed);
    if (k % 13 == 5) store.status[k] = static_cast<std::uint8_t>(NodeStatus::Down);
    if (k % 17 == 2) setSysop(store, k, fitField("New sysop " + std::to_string(k)));
    if (k % 19 == 4) setTown(store, k, fitField("New town"));
  }
  for (std::size_t k = 0; k < 500; ++k) {
    const std::string town = "Added_" + std::to_string(k), sysop = "Sysop_" + std::to_string(k);
    appendFittedRecord(store, static_cast<std::uint8_t>(k % 5 == 0 ? NodeStatus::Removed : NodeStatus::Listed),
                       static_cast<std::int16_t>(5000 + k), town, sysop, false);
  }
  std::string expected;
  for (std::size_t r = 0; r < recordsIn(store); ++r) {
    if (store.status[r] == static_cast<std::uint8_t>(NodeStatus::Removed)) continue;
    unsigned char bytes[RecordSize];
    encodeStoredRecord(store, r, bytes);
    expected.append(reinterpret_cast<const char*>(bytes), RecordSize);
  }
  ASSERT_GT(expected.size(), 3u * 65536u);
  ScratchDir dir;
  NewDataFile made = writeNewDataFile(store, dir.file("netdelt.$$$"), Place::CompactDataFile, 0644);
  made.file = File();
  EXPECT_TRUE(readBytes(dir.file("netdelt.$$$")) == expected);
}

// A run that adds many records lets the file's pages go and reads them again from the file:
// every record reads as before, while walks pass the records and after.
TEST(RecordStore, ARecordStoreThatSparesTheFilesPagesReadsThemAgainFromTheFile) {
  ScratchDir dir;
  std::string file;
  constexpr std::size_t kFileRecords = 2000;
  for (std::size_t k = 0; k < kFileRecords; ++k) {
    file += recordBytes(NodeStatus::Listed, static_cast<std::int16_t>(k), "Sysop " + std::to_string(k),
                        "Town " + std::to_string(k % 97));
  }
  writeBytes(dir.file("data"), file);
  DataFile data = openDataFile(dir.file("data"));
  RecordStore& store = data.records;
  ASSERT_EQ(recordsIn(store), kFileRecords);
  auto expectFileRecords = [&] {
    for (std::size_t k = 0; k < kFileRecords; ++k) {
      passFileRecords(store, k);
      unsigned char bytes[RecordSize];
      encodeStoredRecord(store, k, bytes);
      ASSERT_EQ(std::string(reinterpret_cast<const char*>(bytes), RecordSize), file.substr(k * RecordSize, RecordSize))
          << "record " << k;
    }
  };
  for (int k = 0; k < 1500 && !store.sparing; ++k) {
    appendFittedRecord(store, 0, static_cast<std::int16_t>(5000 + k), "Added_town_" + std::to_string(k),
                       "Added_sysop_" + std::to_string(k), false);
  }
  EXPECT_TRUE(store.sparing) << "the added names never passed the mark";
  beginFileWalk(store);
  expectFileRecords();
  beginFileWalk(store);
  expectFileRecords();
  refuseLostRecords(data, store);
}

// The data file's records are taken up to the first whose status byte this program never
// writes, wherever it stands.
TEST(RecordStore, TakesFileRecordsUpToAForeignStatus) {
  for (std::size_t foreign : {0u, 1u, 5u, 9u}) {
    std::string file;
    for (std::size_t k = 0; k < 10; ++k) {
      NodeRecord record;
      record.status = static_cast<std::uint8_t>(k == foreign ? 1 : k % 3 == 0 ? 255 : k % 3 == 1 ? 2 : 0);
      record.nodeNumber = static_cast<std::int16_t>(k);
      record.sysop = fitField("Sysop " + std::to_string(k));
      record.town = fitField("Town " + std::to_string(k));
      file += modelBytes(record);
    }
    RecordStore store;
    EXPECT_EQ(takeFileRecords(store, bytesOf(file), 10), foreign);
    ASSERT_EQ(recordsIn(store), foreign);
    for (std::size_t k = 0; k < foreign; ++k) {
      EXPECT_EQ(sysopOf(store, k), "Sysop " + std::to_string(k));
      EXPECT_EQ(townOf(store, k), "Town " + std::to_string(k));
    }
  }
}

// Numbers that differ by 65536 share a stored value: 0 and 65536 both give 0, and 100000 - 131072
// gives -31072.
TEST(NodeRecord, StoresTheLowSixteenBitsOfANodeNumber) {
  const std::vector<std::pair<std::int32_t, std::int16_t>> cases = {
      {0, 0}, {32767, 32767}, {32768, -32768}, {65535, -1}, {65536, 0}, {-3, -3}, {100000, -31072}};
  for (const auto& [number, stored] : cases) EXPECT_EQ(storedNodeNumber(number), stored) << number;
}

// A data file in a scratch directory holding records with the given node numbers.
struct IndexFixture {
  // Members are destroyed in reverse order, so the index and the data file go before the directory
  // that holds the file. The order of the declarations matters.
  ScratchDir dir;
  DataFile data;
  NodeIndex index;
  explicit IndexFixture(const std::vector<std::int16_t>& numbers) {
    std::string bytes;
    for (std::int16_t number : numbers) bytes += recordBytes(NodeStatus::Listed, number, "s", "t");
    writeBytes(dir.file("data"), bytes);
    data = openDataFile(dir.file("data"));
    index = buildNodeIndex(data);
  }
};

// Records are counted from 0; "none" is no record at all.
TEST(NodeIndex, FindsTheLowestUnhandledRecordOfANumber) {
  const std::optional<std::size_t> none;
  IndexFixture f({5, 7, 5, -1, -32768, 0});
  EXPECT_EQ(findNode(f.index, 5), 0u);
  markHandled(f.index, 0);
  EXPECT_EQ(findNode(f.index, 5), 2u);
  markHandled(f.index, 2);
  EXPECT_EQ(findNode(f.index, 5), none);
  // A stored -1 is node 65535 and unhandled until its record is dealt with; -32768 is 32768.
  EXPECT_EQ(findNode(f.index, 65535), 3u);
  EXPECT_EQ(findNode(f.index, 32768), 4u);
  EXPECT_EQ(findNode(f.index, 9), none);
  // The flags the sweep goes by, one per record.
  EXPECT_EQ(f.index.handled, (std::vector<std::uint8_t>{1, 0, 1, 0, 0, 0}));
  markHandled(f.index, 1);
  markHandled(f.index, 5);
  markHandled(f.index, 3);
  markHandled(f.index, 4);
  EXPECT_EQ(f.index.handled, (std::vector<std::uint8_t>(6, 1)));
  EXPECT_EQ(findNode(f.index, 65535), none);
}

TEST(NodeIndex, RefusesNumbersOutsideSixteenBitsAndImpossibleTables) {
  IndexFixture f({1});
  for (std::int64_t number : {-1LL, 65536LL, -2147483648LL}) {
    FatalError error = stopOf([&] { findNode(f.index, number); });
    EXPECT_EQ(error.number, 6);
  }
  ScratchDir dir;
  // Records of node 1 (a file of zeros throughout is refused as no data file when it is opened).
  auto filler = [](std::size_t size) {
    std::string record = recordBytes(NodeStatus::Down, 1, "s", "t"), bytes;
    while (bytes.size() < size) bytes += record;
    return bytes.substr(0, size);
  };
  for (std::size_t size : {1u, 74u, 32768u * 75u}) {
    writeBytes(dir.file("data"), filler(size));
    DataFile data = openDataFile(dir.file("data"));
    FatalError error = stopOf([&] { buildNodeIndex(data); });
    EXPECT_EQ(error.number, 9);
  }
  writeBytes(dir.file("data"), filler(32767u * 75u + 74u));
  DataFile data = openDataFile(dir.file("data"));
  EXPECT_EQ(buildNodeIndex(data).handled.size(), 32767u);
}

TEST(DataFile, ReadsTheWholeRecordsOnceAndRefusesAFileThatShrank) {
  ScratchDir dir;
  std::string two = recordBytes(NodeStatus::Listed, 1, "a", "b") + recordBytes(NodeStatus::Down, 2, "c", "d");
  writeBytes(dir.file("data"), two + "0123456789");
  DataFile data = openDataFile(dir.file("data"));
  EXPECT_EQ(recordCount(data), 2);
  RecordStore records = readAllRecords(data, Place::OpenDataFile);
  ASSERT_EQ(recordsIn(records), 2u);
  unsigned char second[RecordSize];
  encodeStoredRecord(records, 1, second);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(second), RecordSize), two.substr(75, 75));
  // The file loses its second record after it was measured: no record may be made up of
  // zeros in its place.
  writeBytes(dir.file("data"), two.substr(0, 75));
  FatalError error = stopOf([&] { readAllRecords(data, Place::OpenDataFile); });
  EXPECT_EQ(error.number, 62);
}

// The file is read in pieces of 64 KB at offsets that are multiples of it: records cut between two
// pieces are read whole, and a foreign status byte in one is refused with its own number.
TEST(DataFile, ReadsRecordsCutBetweenPiecesWhole) {
  ScratchDir dir;
  std::string bytes;
  constexpr int kRecords = 1800;  // past two pieces
  for (int r = 0; r < kRecords; ++r) {
    bytes += recordBytes(r % 7 == 0 ? NodeStatus::Down : NodeStatus::Listed, static_cast<std::int16_t>(r),
                         "Sysop " + std::to_string(r), std::string(static_cast<std::size_t>(r % 37), 't'));
  }
  writeBytes(dir.file("data"), bytes);
  DataFile data = openDataFile(dir.file("data"));
  ASSERT_EQ(recordsIn(data.records), static_cast<std::size_t>(kRecords));
  for (std::size_t r = 0; r < kRecords; ++r) {
    unsigned char record[RecordSize];
    encodeStoredRecord(data.records, r, record);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(record), RecordSize), bytes.substr(r * RecordSize, RecordSize))
        << "record " << r;
  }
  // The 874th record begins 61 bytes before the end of the first piece; the 1748th ends 28
  // bytes into the third.
  for (std::size_t cut : {873u, 1747u}) {
    std::string foreign = bytes;
    foreign[cut * RecordSize] = 7;
    writeBytes(dir.file("foreign"), foreign);
    FatalError error = stopOf([&] { openDataFile(dir.file("foreign")); });
    EXPECT_EQ(error.number, 9);
    EXPECT_EQ(error.recordNumber, static_cast<std::int64_t>(cut + 1));
  }
}

}  // namespace
