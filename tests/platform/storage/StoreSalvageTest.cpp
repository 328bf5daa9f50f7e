/*
 * Builds broken SQLite files, by overwriting pages or by inserting rows behind the store's back,
 * and checks what salvage makes of them. One test plants an index that would take practically
 * forever to walk, one leaves the remains of an interrupted salvage, and one calls the salvage
 * reader directly on rows of the wrong shape. The page helpers work on the whole file as a string,
 * which is written back once it has been edited.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <iostream>
#include <vector>

#include "platform/storage/StoreSalvage.h"
#include "platform/storage/StoreTestSupport.h"

namespace Platform::StoreTest {
namespace {

using StoreSalvageTest = StoreTest;

// Must equal the page size of the files MakeStore produces, since page n is taken to start at byte
// (n - 1) * 1024.
constexpr std::size_t kPage = 1024;

std::vector<std::uint32_t> PagesOfType(const std::string& bytes, unsigned char type) {
  std::vector<std::uint32_t> pages;
  // Page 1 is left out because it starts with the database header, not with a page type byte.
  // Pages count from 1, and a partial page at the end is ignored.
  for (std::size_t page = 2; page * kPage <= bytes.size(); ++page) {
    if (static_cast<unsigned char>(bytes[(page - 1) * kPage]) == type) pages.push_back(static_cast<std::uint32_t>(page));
  }
  return pages;
}

void PutBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int width) {
  // The highest byte goes first: 0x0102 with width 2 is shifted by 8 and then by 0, giving 01 02.
  for (int i = 0; i < width; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * (width - 1 - i)));
}

// An interior page of the key index whose two cells and right-hand pointer all
// lead to the same child.
void WriteIndexInterior(std::string& bytes, std::uint32_t page, std::uint32_t child) {
  const std::size_t base = (page - 1) * kPage;
  std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(base), bytes.begin() + static_cast<std::ptrdiff_t>(base + kPage), '\0');
  // An index entry holds the key and its row id. Here that is 3 header bytes, 10 of text and 1 of
  // row id, 14 in all, which makes a cell of 4 + 1 + 14 = 19 bytes. The header states the text
  // length, as 0x21 is 33 and (33 - 13) / 2 is 10, so a key of another length needs another
  // header.
  const std::string record = std::string("\x03\x21\x01", 3) + "level.1000" + std::string(1, '\x01');
  const std::size_t cell = 4 + 1 + record.size();
  bytes[base] = 0x02;
  PutBigEndian(bytes, base + 3, 2, 2);
  // Cells fill the page from its end, so their area starts at 1024 - 2 * 19 = 986.
  PutBigEndian(bytes, base + 5, static_cast<std::uint32_t>(kPage - 2 * cell), 2);
  PutBigEndian(bytes, base + 8, child, 4);
  for (std::size_t i = 0; i < 2; ++i) {
    // The cells land at 986 and 1005, and their offsets go into the pointer array that follows the
    // 12-byte interior header.
    const std::size_t at = kPage - (2 - i) * cell;
    PutBigEndian(bytes, base + 12 + 2 * i, static_cast<std::uint32_t>(at), 2);
    PutBigEndian(bytes, base + at, child, 4);
    // One byte is enough for the payload length only while it stays below 128.
    bytes[base + at + 4] = static_cast<char>(record.size());
    bytes.replace(base + at + 5, record.size(), record);
  }
}

std::uint32_t IndexRoot(const fs::path& file) {
  sqlite3* raw = nullptr;
  sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(raw, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'", -1,
                     &statement, nullptr);
  std::uint32_t root = 0;
  // Zero is not a valid SQLite page number, so it tells the caller that no such index was found.
  if (sqlite3_step(statement) == SQLITE_ROW) root = static_cast<std::uint32_t>(sqlite3_column_int(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(raw);
  return root;
}

// The key index rebuilt as a chain of nineteen interior pages, each naming
// the next three times: a walk of it visits its one leaf 3^19 times. Table
// pages are given up for the chain, so the plain scans fail first.
void MakeIndexThatNeverEnds(const fs::path& file) {
  MakeStore(file, false, 600);
  std::string bytes = ReadBytes(file);
  const std::uint32_t root = IndexRoot(file);
  const std::vector<std::uint32_t> tableLeaves = PagesOfType(bytes, 0x0d);
  const std::vector<std::uint32_t> indexLeaves = PagesOfType(bytes, 0x0a);
  ASSERT_NE(root, 0u);
  ASSERT_GE(tableLeaves.size(), 20u);
  ASSERT_FALSE(indexLeaves.empty());
  // The real root comes first, so the schema still leads into the chain. With 18 former table
  // leaves behind it, the chain has 19 pages, and three pointers on each give 3^19 = 1162261467
  // visits.
  std::vector<std::uint32_t> chain = {root};
  for (std::size_t i = 0; i < 18; ++i) chain.push_back(tableLeaves[i]);
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) WriteIndexInterior(bytes, chain[i], chain[i + 1]);
  // The last link ends in a genuine index leaf, so the chain has no cycle that a simple loop check
  // would catch.
  WriteIndexInterior(bytes, chain.back(), indexLeaves.front());
  WriteBytes(file, bytes);
}

TEST_F(StoreSalvageTest, OpeningAStoreWhoseIndexNeverEndsIsBounded) {
  fs::create_directories(file.parent_path());
  MakeIndexThatNeverEnds(file);
  Log::SetEchoToStderr(false);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(store.Open(file));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "open of a store whose index never ends: " << seconds << " s\n";
  RecordProperty("open_seconds", std::to_string(seconds));
  EXPECT_TRUE(Log::Contains("damaged-1"));
  EXPECT_FALSE(fs::exists(file.string() + ".salvage")) << "the salvage copy is removed";
  store.SetInt("new", 1);
  EXPECT_TRUE(store.Save());
}

// What a killed salvage leaves behind is removed at the next start, and the
// damaged file is still found where it was: it moves aside only once read.
TEST_F(StoreSalvageTest, KilledSalvageLeavesTheStoreInPlace) {
  fs::create_directories(file.parent_path());
  const Rows original = MakeStore(file, false);
  fs::copy_file(file, file.string() + ".salvage");
  // Spoils bytes 4096 to 8191, which are pages 5 to 8 at 1024 bytes each. Page 1 with the schema
  // stays readable, so some rows can be recovered.
  WriteBytes(file, RandomBytes(4096, 3), 4096);
  Log::SetEchoToStderr(false);
  ASSERT_TRUE(store.Open(file));
  EXPECT_FALSE(fs::exists(file.string() + ".salvage"));
  EXPECT_TRUE(fs::exists(file.string() + ".damaged-1"));
  EXPECT_FALSE(store.All().empty());
  for (const auto& [key, value] : store.All()) {
    EXPECT_TRUE(original.count(key) != 0 && Same(original.at(key), value)) << key;
  }
}

// Rows a damaged page hands back are believed only when they are rows the
// store could have written.
TEST_F(StoreSalvageTest, RowsThatCannotHaveBeenWrittenAreDropped) {
  fs::create_directories(file.parent_path());
  MakeStore(file, false, 4);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
  // The values are key, type and value. NaN is written as NULL because SQLite stores it that way.
  // Of the rejected numbers, 4294967296 is 2^32 and does not fit an int, and 0.1 as a double has
  // no exact float equal, whereas 0.5 has.
  const char* rows =
      "INSERT INTO prefs VALUES('good.int', 1, 7);"
      "INSERT INTO prefs VALUES('good.float', 2, 0.5);"
      "INSERT INTO prefs VALUES('good.nan', 2, NULL);"
      "INSERT INTO prefs VALUES('good.text', 3, 'ok');"
      "INSERT INTO prefs VALUES('int.as.text', 1, 'seven');"
      "INSERT INTO prefs VALUES('int.too.wide', 1, 4294967296);"
      "INSERT INTO prefs VALUES('float.as.int', 2, 3);"
      "INSERT INTO prefs VALUES('float.too.wide', 2, 1e300);"
      "INSERT INTO prefs VALUES('float.not.single', 2, 0.1);"
      "INSERT INTO prefs VALUES('text.as.blob', 3, x'6f6b');"
      "INSERT INTO prefs VALUES('text.bad.utf8', 3, CAST(x'ff41' AS TEXT));"
      "INSERT INTO prefs VALUES('type.unknown', 9, 1);";
  ASSERT_EQ(sqlite3_exec(raw, rows, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
  sqlite3_close(raw);
  // The file itself is sound, so a row missing from the result was refused for its content, not
  // lost with a page.
  const PrefRows kept = StoreSalvage::ReadWhatIsLeft(file);
  for (const char* key : {"good.int", "good.float", "good.nan", "good.text"}) EXPECT_EQ(kept.count(key), 1u) << key;
  // Four rows from MakeStore and the four good ones; the other eight must be gone.
  EXPECT_EQ(kept.size(), 4u + 4u);
}

}  // namespace
}  // namespace Platform::StoreTest
