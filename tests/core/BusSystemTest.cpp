/*
 * Checks the static event bus: that each call raises its own list with the right payload, how
 * subscribing and unsubscribing change a list, and what happens when handlers edit lists or raise
 * again in the middle of a raise. Handlers write short entries such as "A1" into a shared trace,
 * so call order is compared as one list of strings. A recording observer supplies the second view,
 * the raises themselves, with or without subscribers. Because the lists outlive each test, the
 * fixture clears them on both sides of it.
 */
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/BusSystem.h"

namespace GlamDash {
namespace {

using Trace = std::vector<std::string>;

struct Seen {
  std::string name;
  std::vector<RaiseArg> args;
  bool operator==(const Seen&) const = default;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as Seen.
void PrintTo(const Seen& seen, std::ostream* out) { *out << seen.name << " with " << seen.args.size() << " args"; }

// Views are copied out: the payload is gone once the raise returns.
struct Recording : RaiseObserver {
  std::vector<Seen> seen;
  // Owns the text that the views in seen point to. A deque does not move its elements when it
  // grows at the end; a vector could, and would leave earlier views dangling.
  std::deque<std::string> texts;

  void OnRaise(std::string_view eventName, std::span<const RaiseArg> args) override {
    Seen entry{std::string(eventName), {}};
    for (const RaiseArg& arg : args) {
      const auto* text = std::get_if<std::string_view>(&arg);
      // Only strings need the copy. The stored argument is rebuilt as a view of that copy, and
      // other kinds are kept as they came.
      entry.args.push_back(text != nullptr ? RaiseArg(std::string_view(texts.emplace_back(*text))) : arg);
    }
    seen.push_back(std::move(entry));
  }
};

// Takes whatever an event carries and keeps it in observer form.
struct Probe {
  int hits = 0;
  std::vector<RaiseArg> got;
  std::deque<std::string> texts;

  // One template serves every event signature, including events without a payload, for which got
  // ends up empty.
  template <class... Payload>
  void Hit(Payload... payload) {
    ++hits;
    // A braced list is evaluated from left to right, so the arguments stay in payload order. The
    // assignment replaces the previous call's payload.
    got = {Keep(payload)...};
  }
  template <class Value>
  RaiseArg Keep(const Value& value) {
    // Strings are stored as views of a kept copy, the form the observer receives. For other types
    // the variant alternative is named outright, so a bool, int or float cannot be converted into
    // a different one.
    if constexpr (std::is_same_v<Value, std::string>)
      return RaiseArg(std::string_view(texts.emplace_back(value)));
    else
      return RaiseArg(std::in_place_type<Value>, value);
  }
};

struct Recorder {
  std::string name;
  Trace* trace = nullptr;
  // Optional. It runs after the handler has written its own entry, so entries from a nested raise
  // follow it in the trace.
  std::function<void(int)> then;

  void Handle(int value) {
    trace->push_back(name + std::to_string(value));
    if (then) then(value);
  }
  // Marks its entries with an apostrophe, so "A'1" in a trace came from here and "A1" from Handle.
  void Other(int value) { trace->push_back(name + "'" + std::to_string(value)); }
};

// A free function has no receiver to carry the trace, so it goes through this pointer. A test must
// set it before Note can be called.
Trace* freeTrace = nullptr;
void Note(int value) { freeTrace->push_back("F" + std::to_string(value)); }

class BusSystemTest : public ::testing::Test {
 protected:
  // Subscriptions hold pointers to objects local to a test, so none may be left for the next test
  // to call.
  void SetUp() override { BusSystem::ClearAll(); }
  void TearDown() override {
    BusSystem::ClearAll();
    BusSystem::SetRaiseObserver(nullptr);
    freeTrace = nullptr;
  }

  // Returns the existing recorder if the name is already known, with its old follow-up still in
  // place. Map elements keep their address when others are added, so subscribed pointers stay
  // valid.
  Recorder& Make(const std::string& name) {
    Recorder& recorder = recorders[name];
    recorder.name = name;
    recorder.trace = &trace;
    return recorder;
  }

  Trace trace;
  std::map<std::string, Recorder> recorders;
};

// A raise before and after one subscription: catches a call wired to the
// wrong list, a list carrying the wrong name, a payload mangled on the way,
// and a list that ClearAll misses.
template <class... Args>
void ExpectWired(Platform::EventList<Args...>& list, std::string_view name, const std::function<void()>& call,
                 const std::vector<RaiseArg>& payload) {
  SCOPED_TRACE(std::string(name));
  // Declared outside the list's reach but still local, so the observer slot must be emptied before
  // this function returns.
  Recording observer;
  BusSystem::SetRaiseObserver(&observer);
  Probe probe;

  // Raised with no subscriber: the observer must still see it, and the probe must not.
  call();
  EXPECT_TRUE(list.empty());
  // The qualifiers are stripped so that the handler takes plain values. An event that passes a
  // const string reference, for example, gets the instance of Hit taking a std::string.
  list.Subscribe(&probe, &Probe::Hit<std::remove_cvref_t<Args>...>);
  call();

  EXPECT_EQ(list.Name(), name);
  EXPECT_EQ(probe.hits, 1);
  EXPECT_EQ(probe.got, payload);
  const Seen expected{std::string(name), payload};
  // Two raises were made, so the observer holds two equal entries while the probe was hit once.
  // Views compare by their text, not by address.
  EXPECT_EQ(observer.seen, (std::vector<Seen>{expected, expected}));

  // The probe is about to go out of scope, so its subscription has to go first.
  BusSystem::ClearAll();
  BusSystem::SetRaiseObserver(nullptr);
  EXPECT_TRUE(list.empty());
}

TEST_F(BusSystemTest, EveryCallRaisesItsOwnEventWithItsPayload) {
  using B = BusSystem;
  const CollectibleData item(CollectibleType::Shoes, 17, true);
  const std::string product = "com.glamdash.bundle.premium_pack_with_a_long_name";

  ExpectWired(B::OnItemCollect, "OnItemCollect", [&] { B::CallItemCollect(item); }, {item});
  ExpectWired(B::OnLevelDone, "OnLevelDone", [] { B::CallLevelDone(true); }, {true});
  ExpectWired(B::OnNewLevelLoad, "OnNewLevelLoad", [] { B::CallNewLevelLoad(); }, {});
  ExpectWired(B::OnGuySpawn, "OnGuySpawn", [] { B::CallGuySpawn(); }, {});
  ExpectWired(B::OnTutorialDone, "OnTutorialDone", [] { B::CallTutorialDone(); }, {});
  ExpectWired(B::OnNewLevelStart, "OnNewLevelStart", [] { B::CallNewLevelStart(); }, {});
  ExpectWired(B::OnMagnetActivate, "OnMagnetActivate", [] { B::CallMagnetActivate(); }, {});
  ExpectWired(B::OnMagnetDeactivate, "OnMagnetDeactivate", [] { B::CallMagnetDeactivate(); }, {});
  ExpectWired(B::OnSoundPlay, "OnSoundPlay", [] { B::CallSoundPlay(SoundEffects::Diamond); }, {SoundEffects::Diamond});
  ExpectWired(B::OnSoundStop, "OnSoundStop", [] { B::CallSoundStop(); }, {});
  ExpectWired(B::OnUpdateCoins, "OnUpdateCoins", [] { B::CallUpdateCoins(); }, {});
  ExpectWired(B::OnUpdateCurrency, "OnUpdateCurrency", [] { B::CallUpdateCurrency(CurrencyType::Key, 2.5f); },
              {CurrencyType::Key, 2.5f});
  ExpectWired(B::OnChestOpen, "OnChestOpen", [] { B::CallChestOpen(); }, {});
  ExpectWired(B::OnShopClose, "OnShopClose", [] { B::CallShopClose(); }, {});
  ExpectWired(B::OnShopOpen, "OnShopOpen", [] { B::CallShopOpen(); }, {});
  ExpectWired(B::OnChestSkinWin, "OnChestSkinWin", [] { B::CallChestSkinWin(); }, {});
  ExpectWired(B::OnInterstitialClose, "OnInterstitialClose", [] { B::CallInterstitialClose(); }, {});
  ExpectWired(B::OnRewardedAvailable, "OnRewardedAvailable", [] { B::CallRewardedAvailable(); }, {});
  ExpectWired(B::OnRewardedEndgame, "OnRewardedEndgame", [] { B::CallRewardedEndgame(3); }, {3});
  ExpectWired(B::OnRewardedShop, "OnRewardedShop", [] { B::CallRewardedShop(-250); }, {-250});
  ExpectWired(B::OnRewardedChest, "OnRewardedChest", [] { B::CallRewardedChest(); }, {});
  ExpectWired(B::OnRewardedShopItem, "OnRewardedShopItem", [] { B::CallRewardedShopItem(); }, {});
  ExpectWired(B::OnRemoveAds, "OnRemoveAds", [] { B::CallRemoveAds(); }, {});
  ExpectWired(B::OnRestoreAds, "OnRestoreAds", [] { B::CallRestoreAds(); }, {});
  ExpectWired(B::OnShopEquip, "OnShopEquip", [] { B::CallShopEquip(CollectibleType::Eyes, 7); },
              {CollectibleType::Eyes, 7});
  ExpectWired(B::OnShopIAPComplete, "OnShopIAPComplete", [&] { B::CallShopIAPComplete(product); },
              {std::string_view(product)});
  ExpectWired(B::OnShopIAPRequest, "OnShopIAPRequest", [&] { B::CallShopIAPRequest(product); },
              {std::string_view(product)});
  ExpectWired(B::OnShopBuyNoAds, "OnShopBuyNoAds", [] { B::CallShopBuyNoAds(); }, {});
}

// Ops are "+A" (subscribe A's Handle), "-A" (unsubscribe it), "A'" for A's
// other method and "F" for a free function; then one raise with 1.
TEST_F(BusSystemTest, SubscribeAndUnsubscribeShapeTheList) {
  struct Case {
    const char* ops;
    Trace expected;
  };
  // Subscribing twice means being called twice, and unsubscribing takes out one entry, the last
  // match: "+A +B +A -A" leaves A, B, where removing the first match would leave B, A. A match
  // needs both receiver and method, so "-A" leaves "A'" alone. Removing something absent changes
  // nothing.
  const std::vector<Case> cases = {
      {"+A +B +C", {"A1", "B1", "C1"}},
      {"+A -A +A", {"A1"}},
      {"+A +A", {"A1", "A1"}},
      {"+A +B +A -A", {"A1", "B1"}},
      {"+B +A +B -B", {"B1", "A1"}},
      {"+A +B -C", {"A1", "B1"}},
      {"-A", {}},
      {"+A +A' -A", {"A'1"}},
      {"+A' +A -A'", {"A1"}},
      {"+F +A +F -F", {"F1", "A1"}},
      {"+A -B +B -A", {"B1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ops);
    BusSystem::ClearAll();
    trace.clear();
    freeTrace = &trace;
    std::istringstream ops(c.ops);
    for (std::string op; ops >> op;) {
      const bool add = op[0] == '+';
      const std::string who = op.substr(1);
      auto& list = BusSystem::OnRewardedShop;
      if (who == "F") {
        add ? list.Subscribe(&Note) : list.Unsubscribe(&Note);
        continue;
      }
      const bool other = who.size() == 2;
      // Only the letter names the recorder, so "A" and "A'" are two methods of the same object.
      Recorder& r = Make(who.substr(0, 1));
      const auto method = other ? &Recorder::Other : &Recorder::Handle;
      add ? list.Subscribe(&r, method) : list.Unsubscribe(&r, method);
    }
    // Each subscription writes one trace entry, so the list size must equal the number of expected
    // entries.
    EXPECT_EQ(BusSystem::OnRewardedShop.size(), c.expected.size());
    BusSystem::CallRewardedShop(1);
    EXPECT_EQ(trace, c.expected);
  }
}

// A's handler edits the list while A, B are being called: the running raise
// keeps the list it started with, the next one sees the edit.
TEST_F(BusSystemTest, EditsDuringARaiseShowFromTheNextRaise) {
  struct Case {
    const char* name;
    std::function<void(std::map<std::string, Recorder>&)> edit;
    Trace second;
  };
  const std::vector<Case> cases = {
      {"A removes itself", [](auto& r) { BusSystem::OnRewardedShop.Unsubscribe(&r["A"], &Recorder::Handle); }, {"B2"}},
      {"A removes B", [](auto& r) { BusSystem::OnRewardedShop.Unsubscribe(&r["B"], &Recorder::Handle); }, {"A2"}},
      {"A adds C",
       [](auto& r) { BusSystem::OnRewardedShop.Subscribe(&r["C"], &Recorder::Handle); },
       {"A2", "B2", "C2"}},
      {"A clears all", [](auto&) { BusSystem::ClearAll(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BusSystem::ClearAll();
    trace.clear();
    Recorder& a = Make("A");
    Make("B");
    Make("C");
    bool edited = false;
    // Recorders survive from case to case, so this also replaces the previous case's follow-up,
    // whose captured references are no longer valid. It must happen before the next raise.
    a.then = [&](int) {
      // Limits the edit to the first raise, so the second one shows the result of a single edit.
      if (edited) return;
      edited = true;
      c.edit(recorders);
    };
    BusSystem::OnRewardedShop.Subscribe(&a, &Recorder::Handle);
    BusSystem::OnRewardedShop.Subscribe(&recorders["B"], &Recorder::Handle);

    BusSystem::CallRewardedShop(1);
    // The same for each case: even when A removes B or clears everything, B still gets its call,
    // and an added C does not get one yet.
    EXPECT_EQ(trace, (Trace{"A1", "B1"}));
    trace.clear();
    BusSystem::CallRewardedShop(2);
    EXPECT_EQ(trace, c.second);
  }
}

TEST_F(BusSystemTest, NestedRaisesRunInsideTheirHandlerAndTheObserverSeesThemInOrder) {
  Recording observer;
  BusSystem::SetRaiseObserver(&observer);
  struct Wallet {
    Trace* trace;
    bool raises;
    std::string name;
    void OnCurrency(CurrencyType, float) {
      trace->push_back(name);
      // Only the first wallet raises again, so the place of "second" in the trace shows whether
      // the nested raise finished before the outer one went on.
      if (raises) BusSystem::CallUpdateCoins();
    }
  };
  struct Hud {
    Trace* trace;
    void OnCoins() {
      trace->push_back("hud");
      BusSystem::CallSoundPlay(SoundEffects::Diamond);
    }
    void OnSound(SoundEffects) const { trace->push_back("sound"); }
  };
  Wallet first{&trace, true, "first"};
  Wallet second{&trace, false, "second"};
  Hud hud{&trace};
  BusSystem::OnUpdateCurrency.Subscribe(&first, &Wallet::OnCurrency);
  BusSystem::OnUpdateCurrency.Subscribe(&second, &Wallet::OnCurrency);
  BusSystem::OnUpdateCoins.Subscribe(&hud, &Hud::OnCoins);
  BusSystem::OnSoundPlay.Subscribe(&hud, &Hud::OnSound);

  BusSystem::CallUpdateCurrency(CurrencyType::SC, 40.0f);

  // The first handler raises the coins event, whose handler raises the sound event. Both finish
  // before the second currency handler is called.
  EXPECT_EQ(trace, (Trace{"first", "hud", "sound", "second"}));
  // The outermost event comes first, so the observer is told of a raise before its handlers run.
  EXPECT_EQ(observer.seen, (std::vector<Seen>{{"OnUpdateCurrency", {CurrencyType::SC, 40.0f}},
                                              {"OnUpdateCoins", {}},
                                              {"OnSoundPlay", {SoundEffects::Diamond}}}));
}

// The same list raised again from its own handler, once after an edit: the
// inner raise sees the edit, the outer one finishes its own list.
TEST_F(BusSystemTest, AHandlerMayRaiseItsOwnEventAgain) {
  Recorder& a = Make("A");
  Recorder& b = Make("B");
  BusSystem::OnRewardedShop.Subscribe(&a, &Recorder::Handle);
  BusSystem::OnRewardedShop.Subscribe(&b, &Recorder::Handle);

  // Raising 2 runs A2, A1 and A0, each inside the one before. B then runs as the raises unwind,
  // from the innermost outwards: B0, B1, B2. The test on the value ends the recursion.
  a.then = [](int value) {
    if (value > 0) BusSystem::CallRewardedShop(value - 1);
  };
  BusSystem::CallRewardedShop(2);
  EXPECT_EQ(trace, (Trace{"A2", "A1", "A0", "B0", "B1", "B2"}));

  trace.clear();
  // For 1, A removes B and raises 0. That inner raise finds only A and gives A0; the outer raise
  // still calls B1 from the list it started with. The return at 0 stops further nesting.
  a.then = [&](int value) {
    if (value == 0) return;
    BusSystem::OnRewardedShop.Unsubscribe(&b, &Recorder::Handle);
    BusSystem::CallRewardedShop(0);
  };
  BusSystem::CallRewardedShop(1);
  EXPECT_EQ(trace, (Trace{"A1", "A0", "B1"}));
}

// Its handlers differ in how they take the payload: one takes the item by value, and two take the
// same string by reference and by value.
struct Shop {
  std::vector<std::string> names;
  std::vector<CollectibleData> items;
  void HandleNewItem(CollectibleData item) { items.push_back(item); }
  void HandleName(const std::string& name) { names.push_back(name); }
  void HandleNameByValue(std::string name) { names.push_back(std::move(name)); }
};

struct Named {
  virtual ~Named() = default;
  std::string label = "named";
};

// A second base puts the handler's class at an offset inside the receiver.
struct Audio : Named {
  SoundEffects played = SoundEffects::Win;
  virtual void Play(SoundEffects eff) { played = eff; }
};
struct LoudAudio : Audio {
  int overrides = 0;
  // Runs the base version and counts, so a test can tell that the override was reached and not
  // just Audio's own method.
  void Play(SoundEffects eff) override {
    Audio::Play(eff);
    ++overrides;
  }
};

struct Padding {
  virtual ~Padding() = default;
  long long pad[3] = {};
};
// Padding comes first among the bases, so the Audio part is not at the start of a Speaker.
struct Speaker : Padding, LoudAudio {};

TEST_F(BusSystemTest, HandlersTakeThePayloadByValueOrConstRef) {
  Shop shop;
  const std::string product(100, 'p');
  BusSystem::OnItemCollect.Subscribe(&shop, &Shop::HandleNewItem);
  BusSystem::OnShopIAPComplete.Subscribe(&shop, &Shop::HandleName);
  BusSystem::OnShopIAPComplete.Subscribe(&shop, &Shop::HandleNameByValue);

  BusSystem::CallItemCollect(CollectibleData(CollectibleType::Guy, 4, false));
  BusSystem::CallShopIAPComplete(product);

  EXPECT_EQ(shop.items, (std::vector<CollectibleData>{{CollectibleType::Guy, 4, false}}));
  EXPECT_EQ(shop.names, (std::vector<std::string>{product, product}));
}

TEST_F(BusSystemTest, ABaseClassOrVirtualHandlerReachesTheRightObject) {
  Speaker speaker;
  // The pointer is to a Speaker but the method belongs to Audio. The call has to adjust the
  // pointer to that base and still dispatch virtually to the override in LoudAudio, which the
  // count below confirms.
  BusSystem::OnSoundPlay.Subscribe(&speaker, &Audio::Play);
  BusSystem::CallSoundPlay(SoundEffects::Kiss);
  EXPECT_EQ(speaker.played, SoundEffects::Kiss);
  EXPECT_EQ(speaker.overrides, 1);

  // The pair is the same whether named through the base or the derived type.
  BusSystem::OnSoundPlay.Unsubscribe(static_cast<Audio*>(&speaker), &Audio::Play);
  EXPECT_TRUE(BusSystem::OnSoundPlay.empty());
}

}  // namespace
}  // namespace GlamDash
