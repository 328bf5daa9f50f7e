#pragma once

#include <string>

#include "core/GameTypes.h"

namespace GlamDash {

// What the screens ask of the shop, the publisher shell and its two ad
// slots. The calls go by the registered class and operation names, so a
// screen keeps working in a build or a scene where one of those is missing:
// the call is then skipped with a log line naming it, and questions get the
// answer that offers nothing (no shell, no skin, no more-games button).
namespace ScreenServices {

// QXTOOL.YuansHTPanel: the "Yuans" native ad and the "Ht" cross-promotion.
void SetYuans(bool state);
void SetHT(bool state);

// QXTOOL.UIManager, the publisher shell.
bool ShellExists();
// Shows the shell's registered panel of that class ("QXTOOL.CdKeyPanel").
void ShowPanel(const std::string& panelClass);
void ButUserAgreement();
void ButPrivacyPolicy();

// GlamDash.ShopManager. -1: no rare skin left (or no shop).
int GetAvailableRareSkinIndex();
void UnlockRandomRareSkin();
// Whether the shop has a locked item of the type to offer.
bool HasShopItem(CollectibleType type);

// The publisher SDK's exit and store service.
bool MoreGamesWanted();
void OpenMoreGames();

}  // namespace ScreenServices

}  // namespace GlamDash
