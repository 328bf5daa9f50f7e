// The saved outfit ("ShopEquipedList") as any string: loaded by the shop
// manager when it is created and written back.
#include <memory>

#include "FuzzSupport.h"
#include "core/Const.h"
#include "core/GameRegistry.h"
#include "platform/scene/Engine.h"
#include "shop/ShopManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<Platform::Engine> engine = [] {
    GlamDashFuzz::Scratch();
    Platform::EngineOptions options;
    options.registerTypes = GlamDash::RegisterGameTypes;
    return std::make_unique<Platform::Engine>(std::move(options));
  }();
  engine->Prefs().SetString(GlamDash::Const::SHOPEQUIPED_PREF, std::string(reinterpret_cast<const char*>(data), size));
  Platform::SceneObject* object = engine->CreateObject("ShopManager");
  auto* shop = object->AddComponent<GlamDash::ShopManager>();
  shop->SerializeEquiped();
  engine->Destroy(object);
  engine->Step(1.0f / 60);
  Platform::Log::TakeLines();
  return 0;
}
