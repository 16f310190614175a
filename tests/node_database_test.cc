// The record format, the text fields and the node index.
#include <gtest/gtest.h>

#include "base/fatal_error.h"
#include "database/data_file.h"
#include "database/node_index.h"
#include "support/expect_stop.h"
#include "support/nodelist_text.h"
#include "support/scratch.h"

namespace {

TEST(NodeRecord, LaysOutSeventyFiveLittleEndianBytes) {
  NodeRecord record;
  record.status = 2;
  record.nodeNumber = -2;
  record.sysop = fitField("Ann Harrow");
  record.town = fitField(std::string(40, 'T'));
  RecordBytes bytes = encodeRecord(record);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
            recordBytes(NodeStatus::Down, -2, "Ann Harrow", std::string(36, 'T')));
  EXPECT_EQ(bytes[1], 0xFE);
  EXPECT_EQ(bytes[2], 0xFF);
  NodeRecord back = decodeRecord(bytes.data());
  EXPECT_EQ(back.nodeNumber, -2);
  EXPECT_EQ(back.sysop, record.sysop);
  EXPECT_EQ(back.town, record.town);
}

TEST(NodeRecord, FieldsAreFilledWithBlanksAndReadBackWithoutTrailingBlanks) {
  EXPECT_EQ(fieldView(fitField("")), "");
  EXPECT_EQ(fieldView(fitField("Glen Ridge")), "Glen Ridge");
  EXPECT_EQ(fieldView(fitField("  lead")), "  lead");
  EXPECT_EQ(fieldView(fitField(std::string(40, 'x'))), std::string(36, 'x'));
  TextField nul = fitField("town");
  nul[34] = '\0';
  nul[35] = '\0';
  EXPECT_EQ(fieldView(nul), std::string("town") + std::string(30, ' ') + std::string(2, '\0'));
  TextField tab = fitField("town\t");
  EXPECT_EQ(fieldView(tab), "town\t");
}

TEST(NodeRecord, StoresTheLowSixteenBitsOfANodeNumber) {
  const std::vector<std::pair<std::int32_t, std::int16_t>> cases = {
      {0, 0}, {32767, 32767}, {32768, -32768}, {65535, -1}, {65536, 0}, {-3, -3}, {100000, -31072}};
  for (const auto& [number, stored] : cases) EXPECT_EQ(storedNodeNumber(number), stored) << number;
}

// A data file in a scratch directory holding records with the given node numbers.
struct IndexFixture {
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
  EXPECT_EQ(findUnhandled(f.index), 1u);
  markHandled(f.index, 1);
  markHandled(f.index, 5);
  EXPECT_EQ(findUnhandled(f.index), 3u);
  markHandled(f.index, 3);
  markHandled(f.index, 4);
  EXPECT_EQ(findUnhandled(f.index), none);
  EXPECT_EQ(findNode(f.index, 65535), none);
}

TEST(NodeIndex, RefusesNumbersOutsideSixteenBitsAndImpossibleTables) {
  IndexFixture f({1});
  for (std::int64_t number : {-1LL, 65536LL, -2147483648LL}) {
    FatalError error = stopOf([&] { findNode(f.index, number); });
    EXPECT_EQ(error.number, 6);
  }
  ScratchDir dir;
  for (std::size_t size : {1u, 74u, 32768u * 75u}) {
    writeBytes(dir.file("data"), std::string(size, '\0'));
    DataFile data = openDataFile(dir.file("data"));
    FatalError error = stopOf([&] { buildNodeIndex(data); });
    EXPECT_EQ(error.number, 9);
  }
  writeBytes(dir.file("data"), std::string(32767u * 75u + 74u, '\0'));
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
  ASSERT_EQ(records.records.size(), 2u);
  EXPECT_EQ(encodeRecord(recordAt(records, 1)),
            encodeRecord(decodeRecord(reinterpret_cast<const unsigned char*>(two.data() + 75))));
  // The file loses its second record after it was measured: no record may be made up of
  // zeros in its place.
  writeBytes(dir.file("data"), two.substr(0, 75));
  FatalError error = stopOf([&] { readAllRecords(data, Place::OpenDataFile); });
  EXPECT_EQ(error.number, 62);
}

}  // namespace
