/*
 * Checks the switches the game reads from its publisher: channel, debug, contact line and whether
 * video icons are shown. Answer changes a set of answers shared with the installed bridge, so
 * later reads see the new values without a new engine. UIManager reads its switches afresh each
 * time, while IsAdVidieoManager asks on a timer until it has a usable answer and then keeps it;
 * the icons follow it through their scale.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameRegistry.h"
#include "platform/scene/Engine.h"
#include "platform/diagnostics/Log.h"
#include "backends/desktop/DesktopPublisherBridge.h"
#include "backends/desktop/PublisherAnswers.h"
#include "platform/publisher/PublisherBridge.h"
#include "publisher/IsAdVideoImage.h"
#include "publisher/IsAdVidieoManager.h"
#include "publisher/UIManager.h"

using namespace Platform;
using QXTOOL::UIManager;

namespace {

struct PublisherSwitchesTest : ::testing::Test {
  // At 0.1 s a frame, the two seconds between questions are 20 frames.
  static constexpr float kFrame = 0.1f;

  void SetUp() override {
    Log::SetEchoToStderr(false);
    Log::TakeLines();
    PublisherBridge::Install(engine, std::make_unique<DesktopPublisherBridge>(answers));
  }
  void TearDown() override { Log::SetEchoToStderr(true); }

  // Apply returns an empty string when it accepts the answers, so a mistake in a test's own
  // answers stops here.
  void Answer(const char* json) { ASSERT_EQ(answers->Apply(Json::parse(json)), ""); }
  // A manager and one video icon, through their first frame.
  SceneObject& StartVideoSwitch() {
    engine.CreateObject("IsAdVidieoManager")->AddComponent<IsAdVidieoManager>();
    SceneObject* icon = engine.CreateObject("VideoIcon");
    icon->AddComponent<IsAdVideoImage>();
    engine.Step(kFrame);
    return *icon;
  }
  // Counts the lines that begin with the result text since the log was last drained. It drains the
  // log itself, so any Log::Contains on the same lines has to come before it.
  int Asked() {
    int count = 0;
    for (const LogLine& line : Log::TakeLines()) count += line.text.rfind("是否展示视频图标result：", 0) == 0 ? 1 : 0;
    return count;
  }

  // The bridge holds the same object, which is why Answer takes effect after the bridge is
  // installed.
  std::shared_ptr<PublisherAnswers> answers = std::make_shared<PublisherAnswers>();
  Engine engine{EngineOptions{{}, 0, false, GlamDash::RegisterGameTypes}};
};

}  // namespace

TEST_F(PublisherSwitchesTest, TheDesktopIsTheOppoChannelWithoutDebug) {
  EXPECT_TRUE(UIManager::IsOppo());
  EXPECT_FALSE(UIManager::IsDebug());
  EXPECT_FALSE(UIManager::IsPengCe());
  Answer(R"({"IsOppo": false, "IsDebug": true, "IsPengCe": true})");
  EXPECT_FALSE(UIManager::IsOppo()) << "asked again at every read";
  EXPECT_TRUE(UIManager::IsDebug());
  EXPECT_TRUE(UIManager::IsPengCe());
}

TEST_F(PublisherSwitchesTest, TheSwitchesAreReadableByName) {
  const ClassInfo* info = engine.Types().Find("QXTOOL.UIManager");
  ASSERT_NE(info, nullptr);
  Answer(R"({"GetEmailOppo": true, "QQ": "10001"})");
  const FieldInfo* oppo = info->FindField("IsOppo");
  const FieldInfo* contact = info->FindField("IsEmial");
  ASSERT_TRUE(oppo != nullptr && contact != nullptr);
  EXPECT_TRUE(oppo->readOnly);
  // Read with a null instance, as the switches belong to the class and not to an object.
  EXPECT_EQ(oppo->get(nullptr, ValueContext{&engine, {}}), Json(true));
  EXPECT_EQ(contact->get(nullptr, ValueContext{&engine, {}}), Json("客服QQ:10001"));
}

TEST_F(PublisherSwitchesTest, TheContactLineFollowsTheChannel) {
  struct Case {
    const char* answers;
    const char* line;
  };
  // Answers add up from case to case: the third gives no Email and still expects the address from
  // the second. It also shows that GetEmailVivo wins when both channels are on.
  const Case cases[] = {
      {R"({"GetEmailVivo": false, "GetEmailOppo": false})", ""},
      {R"({"GetEmailVivo": true, "Email": "help@example.com"})", "反馈邮箱:help@example.com"},
      {R"({"GetEmailVivo": true, "GetEmailOppo": true, "QQ": "10001"})", "反馈邮箱:help@example.com"},
      {R"({"GetEmailVivo": false, "GetEmailOppo": true})", "客服QQ:10001"},
  };
  for (const Case& c : cases) {
    Answer(c.answers);
    EXPECT_EQ(UIManager::IsEmial(), c.line) << c.answers;
  }
}

TEST_F(PublisherSwitchesTest, TheVideoSwitchTakesTheFirstAnswer) {
  struct Case {
    const char* answers;
    bool shown;
  };
  // Only exactly "1" shows the icons. "1 " is not trimmed, and hides them just as "0" does.
  const Case cases[] = {
      {R"({"vlogo": "1"})", true},
      {R"({"vlogo": "0"})", false},
      {R"({"vlogo": "1 "})", false},
      {R"({"vlogo": "yes"})", false},
  };
  for (const Case& c : cases) {
    Answer(c.answers);
    SceneObject& icon = StartVideoSwitch();
    EXPECT_EQ(IsAdVidieoManager::Instance()->IsSwitch(), c.shown) << c.answers;
    // One more frame, so that the icon has taken over the switch before its scale is read.
    engine.Step(kFrame);
    EXPECT_EQ(icon.GetNode().LocalScale(), c.shown ? Vec3::One() : Vec3::Zero()) << c.answers;
    EXPECT_EQ(Asked(), 1);
  }
}

TEST_F(PublisherSwitchesTest, WithoutAnAnswerIconsShowAndItAsksEveryTwoSeconds) {
  // A null leaves the question without an answer, which keeps the icons visible and the manager
  // asking.
  Answer(R"({"vlogo": null})");
  SceneObject& icon = StartVideoSwitch();
  EXPECT_TRUE(Log::Contains("拉取视频图标数据"));
  EXPECT_EQ(Asked(), 1);
  // 19 frames are 1.9 s, so no question is due yet; two more make 2.1 s and let exactly one
  // through.
  engine.Advance(19, kFrame);
  EXPECT_EQ(Asked(), 0);
  engine.Advance(2, kFrame);
  EXPECT_EQ(Asked(), 1);
  Answer(R"({"vlogo": "  "})");
  engine.Advance(20, kFrame);
  EXPECT_EQ(Asked(), 1) << "a blank answer is no answer";
  EXPECT_TRUE(IsAdVidieoManager::Instance()->IsSwitch());
  EXPECT_EQ(icon.GetNode().LocalScale(), Vec3::One());

  Answer(R"({"vlogo": "0"})");
  engine.Advance(20, kFrame);
  EXPECT_FALSE(IsAdVidieoManager::Instance()->IsSwitch());
  EXPECT_FALSE(Log::Contains("拉取视频图标数据")) << "said once";
  EXPECT_EQ(Asked(), 1);
  // 60 frames are 6 s, room for three more questions if the manager were still asking.
  engine.Advance(60, kFrame);
  EXPECT_EQ(Asked(), 0) << "the answer holds for the run";
  EXPECT_EQ(icon.GetNode().LocalScale(), Vec3::Zero());
}
