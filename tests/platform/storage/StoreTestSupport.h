/*
 * Shared ground for the store tests: builders and exact comparisons for stored values, raw file
 * access for planting damage, a generator of realistic stores, and the fixture. MakeStore writes
 * through the real store and returns the rows it wrote, which tests later compare with what a
 * reopened store holds. The fixture gives each test its own folder and one store, closed again in
 * TearDown.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/diagnostics/Log.h"
#include "platform/storage/PreferenceStore.h"

namespace Platform::StoreTest {

namespace fs = std::filesystem;
using Rows = std::map<std::string, PrefValue>;

inline PrefValue IntValue(int value) { return {PrefType::Int, value, 0, {}}; }
inline PrefValue FloatValue(float value) { return {PrefType::Float, 0, value, {}}; }
inline PrefValue StringValue(std::string value) { return {PrefType::String, 0, 0, std::move(value)}; }

inline bool SameFloat(float a, float b) {
  // Any NaN matches any other. All other values are compared by their bits, so 0.0f and -0.0f
  // differ although == calls them equal.
  if (std::isnan(a)) return std::isnan(b);
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

inline bool Same(const PrefValue& a, const PrefValue& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case PrefType::Int:
      return a.intValue == b.intValue;
    case PrefType::Float:
      return SameFloat(a.floatValue, b.floatValue);
    case PrefType::String:
      return a.stringValue == b.stringValue;
  }
  return false;
}

inline bool SameRows(const Rows& a, const Rows& b) {
  // With equal sizes, finding each key of a in b is enough to show that b has no others.
  if (a.size() != b.size()) return false;
  for (const auto& [key, value] : a) {
    const auto found = b.find(key);
    if (found == b.end() || !Same(value, found->second)) return false;
  }
  return true;
}

inline void Put(PreferenceStore& store, const std::string& key, const PrefValue& value) {
  switch (value.type) {
    case PrefType::Int:
      store.SetInt(key, value.intValue);
      break;
    case PrefType::Float:
      store.SetFloat(key, value.floatValue);
      break;
    case PrefType::String:
      store.SetString(key, value.stringValue);
      break;
  }
}

// Keys the store holds beyond the given rows go unnoticed; compare sizes where that matters.
inline void ExpectHolds(const PreferenceStore& store, const Rows& rows) {
  for (const auto& [key, value] : rows) {
    const std::optional<PrefValue> stored = store.Get(key);
    EXPECT_TRUE(stored && Same(*stored, value)) << "key '" << key << "'";
  }
}

inline void WriteBytes(const fs::path& file, const std::string& bytes, std::streamoff offset = 0) {
  // Opening for both reading and writing keeps the existing contents, which lets a few bytes be
  // patched at an offset. It fails if the file is absent, and only then does the second open
  // create it.
  std::fstream stream(file, std::ios::binary | std::ios::in | std::ios::out);
  if (!stream) stream.open(file, std::ios::binary | std::ios::out);
  stream.seekp(offset);
  stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const fs::path& file) {
  std::ifstream stream(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stream), {});
}

inline std::string RandomBytes(std::size_t count, unsigned seed) {
  // The standard fixes this generator's sequence, so a seed gives the same damage on each run.
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = static_cast<char>(random() & 0xff);
  return bytes;
}

// A real store with enough rows to span many pages, left closed (all in the
// main file) or killed (recent rows only in the WAL).
inline Rows MakeStore(const fs::path& file, bool leaveWal, int count = 300) {
  Rows rows;
  PreferenceStore store;
  store.Open(file);
  for (int i = 0; i < count; ++i) {
    const std::string key = "level." + std::to_string(1000 + i);
    // Even rows hold ints and odd ones 200 equal letters: level.1003 gets 200 times 'd'.
    rows[key] = i % 2 == 0 ? IntValue(i) : StringValue(std::string(200, static_cast<char>('a' + i % 26)));
    Put(store, key, rows[key]);
  }
  store.Close();
  if (!leaveWal) return rows;
  store.Open(file);
  store.SetInt("zz.recent", 42);
  rows["zz.recent"] = IntValue(42);
  // Save puts the row into the WAL, and Abandon then leaves it there. Without Save the returned
  // rows would list one that never reached the disk.
  store.Save();
  store.Abandon();
  return rows;
}

// A fresh folder per test, the store's file two levels down.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Test name and process id keep runs at the same time apart.
    folder = fs::temp_directory_path() / ("glamdash-prefs-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    // Only the path is set; a test that writes the file directly must create the parent folder
    // first.
    file = folder / "saves" / "prefs.db";
    Log::TakeLines();
  }

  void TearDown() override {
    store.Close();
    // Tests may switch the echo off, so it is restored for the next one.
    Log::SetEchoToStderr(true);
    fs::remove_all(folder);
  }

  void CloseAndReopen() {
    store.Close();
    ASSERT_TRUE(store.Open(file));
  }

  void KillAndReopen() {
    store.Abandon();
    ASSERT_TRUE(store.Open(file));
  }

  fs::path folder;
  fs::path file;
  PreferenceStore store;
};

}  // namespace Platform::StoreTest
