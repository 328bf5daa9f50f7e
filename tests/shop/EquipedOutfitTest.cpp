/*
 * Checks how the worn outfit is read from its preference string and written back, using a bare
 * engine with a ShopManager added to it. The text has to be stored before the component is added,
 * because the list is read straight afterwards. Bad entries become 0 and log a warning, and the
 * preference stays absent until SerializeEquiped is called.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/Const.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "shop/ShopManager.h"

using namespace GlamDash;

namespace {

struct EquipedOutfitTest : ::testing::Test {
  void SetUp() override {
    Platform::Log::SetEchoToStderr(false);
    Platform::Log::TakeLines();
  }
  void TearDown() override { Platform::Log::SetEchoToStderr(true); }

  ShopManager& Load(const std::optional<std::string>& saved) {
    if (saved) engine.Prefs().SetString(Const::SHOPEQUIPED_PREF, *saved);
    return *engine.CreateObject("ShopManager")->AddComponent<ShopManager>();
  }

  Platform::Engine engine;
};

}  // namespace

TEST_F(EquipedOutfitTest, LoadsPadsAndKeepsWhatWasSaved) {
  struct Case {
    std::optional<std::string> saved;
    std::vector<int> loaded;
    bool warns;
  };
  // Position is the slot: "4|1|2" fills the first three and is padded with zeros to ten, while
  // twelve entries stay twelve. A bad entry costs just its own slot, so "1|x|3" loads as 1, 0, 3.
  const Case cases[] = {
      {std::nullopt, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {"0|0|0|0|0|0|0|3|2|0", {0, 0, 0, 0, 0, 0, 0, 3, 2, 0}, false},
      {"4|1|2", {4, 1, 2, 0, 0, 0, 0, 0, 0, 0}, false},
      {"1|2|3|4|5|6|7|8|9|10|11|12", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false},
      {"-1|2", {0, 2, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"1|x|3", {1, 0, 3, 0, 0, 0, 0, 0, 0, 0}, true},
      {"1||3", {1, 0, 3, 0, 0, 0, 0, 0, 0, 0}, true},
      {"2.5|1", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"99999999999|1", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, true},
      {"", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saved.value_or("(absent)"));
    // One engine serves all rows, so a warning or a saved string from an earlier row would
    // otherwise leak into this one.
    Platform::Log::TakeLines();
    engine.Prefs().DeleteAll();
    EXPECT_EQ(Load(c.saved).currentEquipedItems, c.loaded);
    EXPECT_EQ(Platform::Log::Contains("\"ShopEquipedList\""), c.warns);
  }
}

TEST_F(EquipedOutfitTest, NothingIsStoredUntilTheFirstSave) {
  ShopManager& shop = Load(std::nullopt);
  EXPECT_FALSE(engine.Prefs().HasKey(Const::SHOPEQUIPED_PREF));
  shop.currentEquipedItems[7] = 3;
  shop.currentEquipedItems[8] = 2;
  shop.SerializeEquiped();
  EXPECT_EQ(engine.Prefs().GetString(Const::SHOPEQUIPED_PREF), "0|0|0|0|0|0|0|3|2|0");
}

TEST_F(EquipedOutfitTest, ExtraEntriesAndMendedPiecesAreWrittenBack) {
  // The eleventh entry is unreadable and comes back as 0, so the list keeps its length of eleven
  // instead of shrinking to ten.
  Load("1|2|3|4|5|6|7|8|9|10|oops").SerializeEquiped();
  EXPECT_EQ(engine.Prefs().GetString(Const::SHOPEQUIPED_PREF), "1|2|3|4|5|6|7|8|9|10|0");
}
